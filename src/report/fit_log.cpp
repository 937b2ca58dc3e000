/*
 * Keeps a log of the workflow's fits and attaches later evaluations and errors to the newest one.
 * The callbacks from Observer hold a pointer to the log and raise its change count, except for the
 * order prompt, which only sets a flag. RecordFit copies what it needs out of the workflow's
 * state.
 */
#include "report/fit_log.h"

namespace polyreg {

ReportedFit RecordFit(const WorkflowState& state, bool tableShown) {
  ReportedFit fit;
  // The point table is read from index 1, the coefficient rows from 0.
  for (int j = 1; j <= state.PointCount; ++j) {
    fit.points.push_back({state.PointTable.x[j], state.PointTable.y[j]});
  }
  fit.order = state.FitOrder;
  if (tableShown) {
    fit.coefficients.emplace();
    for (int k = 0; k <= state.FitOrder; ++k) {
      fit.coefficients->push_back(state.NormalMatrix[k][state.RhsColumn]);
    }
  }
  fit.analysis =
      AnalyseFit(fit.points, fit.order, fit.coefficients.value_or(std::vector<double>{}));
  return fit;
}

WorkflowObserver FitLog::Observer() {
  WorkflowObserver observer;
  observer.coefficientsShown = [this](const WorkflowState& state) { Record(state, true); };
  observer.evaluated = [this](const WorkflowState& state) {
    if (!fits_.empty()) {
      ReportedFit& fit = fits_.back().fit;
      fit.evaluations.push_back(Evaluate(fit.analysis,
                                         fit.coefficients.value_or(std::vector<double>{}),
                                         state.EvalX, state.EvalY));
      ++changes_;
    }
  };
  observer.fitFailed = [this](const WorkflowState& state, const std::string& line, bool shown) {
    // A failure after the table belongs to the fit already logged; otherwise one is recorded
    // first, so back() has an entry to hold the error.
    if (!shown || fits_.empty()) {
      Record(state, false);
    }
    fits_.back().fit.error = line;
    ++changes_;
  };
  observer.orderAsked = [this] { orderAsked_ = true; };
  return observer;
}

void FitLog::Record(const WorkflowState& state, bool tableShown) {
  fits_.push_back({RecordFit(state, tableShown), state.PlotRange.xMin, state.PlotRange.xMax});
  ++changes_;
}

}  // namespace polyreg

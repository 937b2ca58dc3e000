#include "report/report_file.h"

#include "platform/file_output.h"

namespace polyreg {

ReportedFit RecordFit(const WorkflowState& state, bool tableShown) {
  ReportedFit fit;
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

ReportFile::ReportFile(std::string path, std::function<void(const std::string&)> sayProblem)
    : path_(std::move(path)), sayProblem_(std::move(sayProblem)) {}

WorkflowObserver ReportFile::Observer() {
  WorkflowObserver observer;
  observer.coefficientsShown = [this](const WorkflowState& state) { CoefficientsShown(state); };
  observer.evaluated = [this](const WorkflowState& state) { Evaluated(state); };
  observer.fitEnded = [this](const WorkflowState& state, const std::string& line, bool shown) {
    FitEnded(state, line, shown);
  };
  return observer;
}

void ReportFile::Write() {
  const std::optional<std::string> error =
      WriteWholeFile(path_, ReportJson(fits_, POLYREG_VERSION));
  lastWriteFailed_ = error.has_value();
  if (error && !problemSaid_) {
    problemSaid_ = true;
    if (sayProblem_) {
      sayProblem_("cannot write the report '" + path_ + "': " + *error);
    }
  }
}

void ReportFile::CoefficientsShown(const WorkflowState& state) {
  fits_.push_back(RecordFit(state, true));
  Write();
}

void ReportFile::Evaluated(const WorkflowState& state) {
  if (!fits_.empty()) {
    ReportedFit& fit = fits_.back();
    fit.evaluations.push_back(Evaluate(
        fit.analysis, fit.coefficients.value_or(std::vector<double>{}), state.EvalX, state.EvalY));
  }
  Write();
}

void ReportFile::FitEnded(const WorkflowState& state, const std::string& errorLine,
                          bool tableShown) {
  if (!tableShown || fits_.empty()) {
    fits_.push_back(RecordFit(state, false));
  }
  fits_.back().error = errorLine;
  Write();
}

}  // namespace polyreg

#include "plot/plot_writer.h"

#include <utility>

#include "platform/file_output.h"

namespace polyreg {
namespace {

// The reference coefficients when the points determine every one of them.
std::optional<std::vector<double>> ReferenceOf(const FitAnalysis& analysis) {
  std::vector<double> coefficients;
  for (const std::optional<double>& coefficient : analysis.referenceCoefficients) {
    if (!coefficient) {
      return std::nullopt;
    }
    coefficients.push_back(*coefficient);
  }
  return coefficients;
}

}  // namespace

PlotInput PlotOfFit(const ReportedFit& fit, double xMin, double xMax) {
  PlotInput input;
  for (const DataPoint& point : fit.points) {
    input.points.push_back({point.x, point.y});
  }
  input.order = fit.order;
  input.coefficients = fit.coefficients;
  if (fit.order >= 0) {
    input.referenceCoefficients = ReferenceOf(fit.analysis);
  }
  input.xMin = xMin;
  input.xMax = xMax;
  input.rSquared = fit.analysis.rSquared;
  input.residualStandardDeviation = fit.analysis.residualStandardDeviation;
  input.warnings = fit.analysis.warnings;
  if (fit.error) {
    input.warnings.push_back("the screen's computation ended the program: " + *fit.error);
  }
  return input;
}

PlotWriter::PlotWriter(std::string path, PlotFormat format, PlotRenderer render,
                       std::function<void(const std::string&)> sayProblem)
    : path_(std::move(path)),
      format_(format),
      render_(std::move(render)),
      sayProblem_(std::move(sayProblem)) {}

WorkflowObserver PlotWriter::Observer() {
  WorkflowObserver observer;
  observer.coefficientsShown = [this](const WorkflowState& state) { Write(state, true, ""); };
  observer.fitEnded = [this](const WorkflowState& state, const std::string& line, bool shown) {
    Write(state, shown, line);
  };
  return observer;
}

void PlotWriter::Write(const WorkflowState& state, bool tableShown, const std::string& errorLine) {
  ReportedFit fit;
  if (report_ != nullptr && !report_->fits().empty()) {
    fit = report_->fits().back();
  } else {
    fit = RecordFit(state, tableShown);
    if (!errorLine.empty()) {
      fit.error = errorLine;
    }
  }
  PlotInput input = PlotOfFit(fit, state.PlotRange.xMin, state.PlotRange.xMax);
  input.caption = caption_;
  std::string reason;
  const std::optional<std::string> bytes = render_(input, format_, reason);
  const std::optional<std::string> error = bytes ? WriteWholeFile(path_, *bytes) : reason;
  lastWriteFailed_ = error.has_value();
  if (error && !problemSaid_) {
    problemSaid_ = true;
    if (sayProblem_) {
      sayProblem_("cannot write the plot '" + path_ + "': " + *error);
    }
  }
}

}  // namespace polyreg

/*
 * Turns the fit log's latest entry into plot input, has it rendered and passes the bytes, or the
 * reason there are none, to Put. A change of caption or titles causes no redraw by itself, so they
 * have to be set before the refresh that is to show them.
 */
#include "plot/plot_writer.h"

#include <utility>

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
  // ReferenceOf gives an empty vector, not nullopt, for an empty list, so a fit of negative order
  // is kept away from it.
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
                       ProblemSink sayProblem)
    : SideOutput("plot", std::move(path), std::move(sayProblem)),
      format_(format),
      render_(std::move(render)) {}

// The log's latest fit, whenever it differs from the one drawn.
void PlotWriter::Refresh(const FitLog& log) {
  if (log.fits().empty()) {
    return;
  }
  const LoggedFit& latest = log.fits().back();
  const bool error = latest.fit.error.has_value();
  // An error set on the second of two fits leaves the count at 2; the flag is what brings the
  // redraw with its warning.
  if (log.fits().size() == drawnFits_ && error == drawnError_) {
    return;
  }
  // Noted before rendering, so a plot that fails is not tried again at each refresh, only when the
  // log changes.
  drawnFits_ = log.fits().size();
  drawnError_ = error;
  PlotInput input = PlotOfFit(latest.fit, latest.graphXMin, latest.graphXMax);
  input.caption = caption_;
  input.xLabel = xLabel_;
  input.yLabel = yLabel_;
  input.title = title_;
  std::string reason;
  Put(render_(input, format_, reason), reason);
}

}  // namespace polyreg

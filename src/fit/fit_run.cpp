#include "fit/fit_run.h"

#include "fit/iso_time.h"

namespace polyreg {
namespace {

// Why the points cannot carry the order.
std::string Undetermined(const FitOptions& options, int order, const IntegerMoments& moments,
                         const std::string& source) {
  const std::string needed = options.analysis.intercept
                                 ? "order " + std::to_string(order) + " needs at least " +
                                       std::to_string(order + 1) + " distinct x"
                                 : "order " + std::to_string(order) +
                                       " through the origin needs at least " +
                                       std::to_string(order) + " distinct x other than 0";
  if (moments.count == 0) {
    return "no points in " + source + ": " + needed;
  }
  return "the points of " + source + " cannot carry the fit: " + needed + ", and " +
         std::to_string(moments.count) + (moments.count == 1 ? " point has " : " points have ") +
         std::to_string(moments.distinctX);
}

}  // namespace

FitRun RunFit(const FitOptions& options, const DataSet& data, const PointPass& pass,
              const std::string& source) {
  FitRun run;
  AnalysisRefusal refusal;
  refusal.order = options.order;
  run.fit = AnalyseFit(data, options.order, options.analysis, pass, refusal);
  if (refusal.passError) {
    run.fit.reset();
    run.problem = *refusal.passError;
    run.status = 2;
    return run;
  }
  if (refusal.unjudged) {
    run.fit.reset();
    run.problem = *refusal.unjudged;
    run.status = 1;
    return run;
  }
  if (!run.fit) {
    run.problem = Undetermined(options, refusal.order, data.moments, source);
    run.status = 1;
    return run;
  }
  FitReport& report = run.report;
  report.xColumn = data.xColumn;
  report.yColumn = data.yColumn;
  report.xName = data.xName;
  report.yName = data.yName;
  report.xUnit = data.xUnit;
  report.yUnit = data.yUnit;
  report.xOrigin = data.xOrigin ? IsoText(*data.xOrigin) : "";
  report.skippedLines = data.skippedLines;
  report.statistics = run.fit->statistics;
  report.significance = run.fit->significance;
  report.intercept = options.analysis.intercept;
  report.digits = options.digits;
  report.uncertainty = run.fit->report;
  return run;
}

}  // namespace polyreg

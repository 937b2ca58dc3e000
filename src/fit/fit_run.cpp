#include "fit/fit_run.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "exact/fit_polynomials.h"
#include "exact/work_bounds.h"
#include "fit/fit_plot.h"
#include "fit/iso_time.h"
#include "portable/float_chars.h"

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

// "temp [degC]"; for dates "date [days since 1958-03-29]".
std::string AxisTitle(const std::string& name, const std::string& unit,
                      const std::optional<Instant>& origin) {
  std::string title = name.empty() ? std::string(origin ? "x" : "") : name;
  if (!unit.empty()) {
    title.append(title.empty() ? "[" : " [").append(unit);
    if (origin) {
      title.append(" since ").append(IsoText(*origin));
    }
    title.push_back(']');
  }
  return title;
}

PlotInput PlotOf(const FitOptions& options, const DataSet& data, const FitStatistics& statistics) {
  PlotInput input;
  input.order = statistics.order;
  input.coefficients = statistics.coefficients;
  // A margin of 2 % either side, so that the outermost markers show whole
  // (of each end, so that it stays finite for x up to 1e308 either way).
  const XRange x = XRangeOf(data.moments);
  const double margin = x.high > x.low ? x.high * 0.02 - x.low * 0.02 : 1;
  input.xMin = x.low - margin;
  input.xMax = x.high + margin;
  input.rSquared = statistics.rSquared;
  input.residualStandardDeviation = statistics.residualStandardDeviation;
  input.xLabel = options.xLabel.value_or(AxisTitle(data.xName, data.xUnit, data.xOrigin));
  input.yLabel = options.yLabel.value_or(AxisTitle(data.yName, data.yUnit, std::nullopt));
  input.skippedLines = data.skippedLines;
  if (data.xOrigin) {
    const std::string fraction = "0." + data.xOrigin->fraction + "0";
    double part = 0;
    FromChars(fraction.data(), fraction.data() + fraction.size(), part);
    input.xDates = PlotDateAxis{static_cast<double>(data.xOrigin->seconds) + part,
                                static_cast<double>(UnitSeconds(data.timeUnit))};
  }
  input.title = options.title.value_or("");
  input.caption = options.caption;
  if (!options.analysis.intercept) {
    input.warnings.push_back("a fit through the origin: R² is the uncentred one, about 0");
  }
  input.weighted = data.moments.weighted;
  return input;
}

// The bands over the plot's x range, when the fit has them and they are wanted.
void AddBands(const FitOptions& options, const AnalysedFit& fit, PlotInput& input) {
  if (!options.analysis.bands) {
    return;
  }
  constexpr int kBandSamples = 401;
  // Their exact values are bounded work (exact/work_bounds.h): on data
  // spread over hundreds of decades at a high order, no bands.
  const double work =
      kBandSamples * EvaluationWork(fit.polynomials, RatioOf(std::max(std::fabs(input.xMin),
                                                                      std::fabs(input.xMax))));
  if (work > kMostPlotWork) {
    input.warnings.push_back(
        "no bands: their exact values on these data take more work than polyreg fit does");
    return;
  }
  const std::optional<Bands> bands = BandsOf(fit.polynomials, fit.model, options.analysis.level,
                                             input.xMin, input.xMax, kBandSamples);
  if (!bands) {
    return;
  }
  if (fit.report.newSigmaMissing) {
    input.warnings.push_back(
        "no prediction band: the \u03c3 of a new observation is not known (--new-sigma S)");
  }
  input.bands = PlotBands{bands->x,
                          bands->confidenceLow,
                          bands->confidenceHigh,
                          bands->predictionLow,
                          bands->predictionHigh,
                          LevelPercent(options.analysis.level)};
}

}  // namespace

int AvailableCores() {
#if defined(__EMSCRIPTEN__)
  return 1;  // the browser build runs no threads
#else
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) != 0) {
    return 1;
  }
  return std::clamp(CPU_COUNT(&cores), 1, kMostJobs);
#endif
}

DataOptions DataOptionsOf(const FitOptions& options) {
  DataOptions data;
  data.x = options.x;
  data.y = options.y;
  data.sigma = options.analysis.sigma;
  data.delimiter = options.delimiter;
  data.decimalComma = options.decimalComma;
  data.order = HighestOrderRead(options.order, options.analysis);
  data.reading = options.reading;
  data.jobs = options.reading.jobs > 0 ? options.reading.jobs : AvailableCores();
#if defined(__EMSCRIPTEN__)
  data.jobs = 1;  // --jobs too: the browser build runs no threads, and reads alone
#endif
  return data;
}

bool NeedsReplay(const FitOptions& options) {
  return options.plot.has_value() || options.residuals.has_value() ||
         options.analysis.exportLanguage.has_value() || NeedsPass(options.analysis);
}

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
  if (refusal.unjudged || refusal.overwork) {
    run.fit.reset();
    run.problem = refusal.unjudged ? *refusal.unjudged : *refusal.overwork;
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

PlotInput PlotInputOf(const FitOptions& options, const DataSet& data, const AnalysedFit& fit) {
  PlotInput input = PlotOf(options, data, fit.statistics);
  input.reducedChiSquare = fit.report.reducedChiSquare;
  AddBands(options, fit, input);
  AddExactCurve(fit, input);
  return input;
}

}  // namespace polyreg

#include "fit/fit_plot.h"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "exact/fit_intervals.h"
#include "exact/fit_polynomials.h"

namespace polyreg {
namespace {

PlotInput RangesOf(const FitOptions& options, const DataSet& data,
                   const FitStatistics& statistics) {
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
  input.xLabel = options.xLabel.value_or(data.xName);
  input.yLabel = options.yLabel.value_or(data.yName);
  input.title = options.title.value_or("");
  return input;
}

// The bands over the plot's x range, when the fit has them and they are wanted.
void AddBands(const FitOptions& options, const AnalysedFit& fit, PlotInput& input) {
  if (!options.analysis.bands) {
    return;
  }
  constexpr int kBandSamples = 401;
  const std::optional<Bands> bands = BandsOf(fit.polynomials, fit.model, options.analysis.level,
                                             input.xMin, input.xMax, kBandSamples);
  if (!bands) {
    return;
  }
  input.bands = PlotBands{bands->x,
                          bands->confidenceLow,
                          bands->confidenceHigh,
                          bands->predictionLow,
                          bands->predictionHigh,
                          LevelPercent(options.analysis.level)};
}

// The fitted curve across the plot's x range, each value the exact one
// rounded once (NaN beyond the doubles, where the plot leaves it out).
void AddCurve(const AnalysedFit& fit, PlotInput& input) {
  std::vector<PlotPoint> curve;
  for (int i = 0; i < kCurveSamples; ++i) {
    // As a mean of the ends, which cannot overflow where their difference would.
    const double part = static_cast<double>(i) / (kCurveSamples - 1);
    const double x =
        i == kCurveSamples - 1 ? input.xMax : input.xMin * (1 - part) + input.xMax * part;
    const double y = NearestDouble(FittedValue(fit.polynomials, RatioOf(x)));
    curve.push_back({x, std::isfinite(y) ? y : std::nan("")});
  }
  input.curve = std::move(curve);
  input.residuals.emplace();
}

}  // namespace

PlotInput FitPlotOf(const FitOptions& options, const DataSet& data, const AnalysedFit& fit) {
  PlotInput input = RangesOf(options, data, fit.statistics);
  AddBands(options, fit, input);
  AddCurve(fit, input);
  return input;
}

PlotResiduals::PlotResiduals(const AnalysedFit& fit)
    : basis_(FastBasisOf(fit.basis)), order_(fit.order) {}

void PlotResiduals::Add(double x, double y, PlotInput& input) {
  input.points.push_back({x, y});
  EvaluateAllOrders(basis_, x, values_);
  const double residual = ToDouble(DoubleDouble{y, 0} - values_[order_].value);
  if (!input.residuals) {
    input.residuals.emplace();
  }
  input.residuals->push_back(std::isfinite(residual) ? residual : std::nan(""));
}

}  // namespace polyreg

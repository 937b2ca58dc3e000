#include "fit/fit_plot.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "exact/fit_polynomials.h"
#include "exact/orthogonal_basis.h"
#include "exact/work_bounds.h"

namespace polyreg {

void AddExactCurve(const AnalysedFit& fit, PlotInput& input) {
  // The recurrence and its scratch values, shared by the copies of the
  // residuals' function the plot makes.
  struct Residuals {
    FastBasis basis;
    int order = 0;
    std::vector<BasisValue> values;
  };
  auto state = std::make_shared<Residuals>(Residuals{FastBasisOf(fit.basis), fit.order, {}});
  // The exact values are bounded work (exact/work_bounds.h): on data spread
  // over hundreds of decades at a high order, the curve from the recurrence.
  const bool exact =
      kCurveSamples * EvaluationWork(fit.polynomials, RatioOf(std::max(std::fabs(input.xMin),
                                                                       std::fabs(input.xMax)))) <=
      kMostPlotWork;
  if (!exact) {
    input.warnings.push_back(
        "the curve in double-double arithmetic: its exact values on these data take more work "
        "than polyreg fit does");
  }
  std::vector<PlotPoint> curve;
  for (int i = 0; i < kCurveSamples; ++i) {
    // As a mean of the ends, which cannot overflow where their difference would.
    const double part = static_cast<double>(i) / (kCurveSamples - 1);
    const double x =
        i == kCurveSamples - 1 ? input.xMax : input.xMin * (1 - part) + input.xMax * part;
    double y = 0;
    if (exact) {
      y = NearestDouble(FittedValue(fit.polynomials, RatioOf(x)));
    } else {
      EvaluateAllOrders(state->basis, x, state->values);
      y = ToDouble(state->values[fit.order].value);
    }
    curve.push_back({x, std::isfinite(y) ? y : std::nan("")});
  }
  input.curve = std::move(curve);
  input.residualOf = [state](const PlotPoint& point) {
    EvaluateAllOrders(state->basis, point.x, state->values);
    const double residual = ToDouble(DoubleDouble{point.y, 0} - state->values[state->order].value);
    return std::isfinite(residual) ? residual : std::nan("");
  };
}

}  // namespace polyreg

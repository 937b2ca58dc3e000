#include "fit/fit_plot.h"

#include <cmath>
#include <memory>
#include <vector>

#include "exact/fit_polynomials.h"
#include "exact/orthogonal_basis.h"

namespace polyreg {

void AddExactCurve(const AnalysedFit& fit, PlotInput& input) {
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
  // The recurrence and its scratch values, shared by the copies of the
  // function the plot makes.
  struct Residuals {
    FastBasis basis;
    int order = 0;
    std::vector<BasisValue> values;
  };
  auto state = std::make_shared<Residuals>(Residuals{FastBasisOf(fit.basis), fit.order, {}});
  input.residualOf = [state](const PlotPoint& point) {
    EvaluateAllOrders(state->basis, point.x, state->values);
    const double residual = ToDouble(DoubleDouble{point.y, 0} - state->values[state->order].value);
    return std::isfinite(residual) ? residual : std::nan("");
  };
}

}  // namespace polyreg

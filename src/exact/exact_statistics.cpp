#include "exact/exact_statistics.h"

#include <algorithm>
#include <cassert>

namespace polyreg {

FitStatistics StatisticsOf(const LeastSquaresSolution& fit) {
  FitStatistics statistics;
  statistics.order = fit.order;
  statistics.count = fit.count;
  statistics.degreesOfFreedom = fit.degreesOfFreedom;
  for (const Ratio& coefficient : fit.coefficients) {
    statistics.coefficients.push_back(NearestDouble(coefficient));
  }
  statistics.residualSumOfSquares = NearestDouble(fit.residualSumOfSquares);
  const bool spread = Sign(fit.totalSumOfSquares) > 0;
  if (spread) {
    statistics.rSquared =
        NearestDouble(Ratio{1, 1} - fit.residualSumOfSquares / fit.totalSumOfSquares);
  }
  const long long dof = fit.degreesOfFreedom;
  for (int k = 0; k <= fit.order; ++k) {
    statistics.standardErrors.push_back(std::nullopt);
  }
  if (dof == 0) {
    return statistics;
  }
  const Ratio variance = fit.residualSumOfSquares / RatioOf(mpz_class(static_cast<long>(dof)));
  statistics.residualStandardDeviation = NearestSqrt(variance);
  for (int k = fit.lowestPower; k <= fit.order; ++k) {
    statistics.standardErrors[k] = NearestSqrt(variance * InverseNormalEntry(fit, k, k));
  }
  if (spread) {
    // Through the origin the total is about 0, on n degrees of freedom.
    const Ratio totalVariance =
        fit.totalSumOfSquares /
        RatioOf(mpz_class(static_cast<long>(fit.count - 1 + fit.lowestPower)));
    statistics.adjustedRSquared = NearestDouble(Ratio{1, 1} - variance / totalVariance);
  }
  return statistics;
}

}  // namespace polyreg

#include "exact/exact_statistics.h"

#include <algorithm>
#include <cassert>

namespace polyreg {

// An integer square root and a sticky bit, not MPFR: MPFR rounds the quotient
// before its root, and the root of that is rounded twice. Here
// r = floor(sqrt(num den 4^s)) has at least 60 bits, sqrt(q) lies in
// [r, r + 1) / (den 2^s), and (r + 1/2 when inexact) / (den 2^s) lies in the
// same interval between two halfway points of doubles, so it rounds the same.
double SqrtRoundedOnce(const Ratio& q) {
  assert(Sign(q) >= 0);
  if (Sign(q) == 0) {
    return 0;
  }
  mpz_class radicand = q.num * q.den;
  const long bits = static_cast<long>(mpz_sizeinbase(radicand.get_mpz_t(), 2));
  const long shift = std::max(0L, 61 - bits / 2);
  mpz_mul_2exp(radicand.get_mpz_t(), radicand.get_mpz_t(), static_cast<mp_bitcnt_t>(2 * shift));
  mpz_class root;
  mpz_class remainder;
  mpz_sqrtrem(root.get_mpz_t(), remainder.get_mpz_t(), radicand.get_mpz_t());
  Ratio value{2 * root + (remainder == 0 ? 0 : 1), 2 * q.den};
  return RoundToDouble(Scaled(value, -shift));
}

FitStatistics StatisticsOf(const LeastSquaresSolution& fit) {
  FitStatistics statistics;
  statistics.order = fit.order;
  statistics.count = fit.count;
  statistics.degreesOfFreedom = fit.degreesOfFreedom;
  for (const Ratio& coefficient : fit.coefficients) {
    statistics.coefficients.push_back(RoundToDouble(coefficient));
  }
  statistics.residualSumOfSquares = RoundToDouble(fit.residualSumOfSquares);
  const bool spread = Sign(fit.totalSumOfSquares) > 0;
  if (spread) {
    statistics.rSquared =
        RoundToDouble(Ratio{1, 1} - fit.residualSumOfSquares / fit.totalSumOfSquares);
  }
  const long long dof = fit.degreesOfFreedom;
  for (int k = 0; k <= fit.order; ++k) {
    statistics.standardErrors.push_back(std::nullopt);
  }
  if (dof == 0) {
    return statistics;
  }
  const Ratio variance = fit.residualSumOfSquares / RatioOf(mpz_class(static_cast<long>(dof)));
  statistics.residualStandardDeviation = SqrtRoundedOnce(variance);
  for (int k = fit.lowestPower; k <= fit.order; ++k) {
    statistics.standardErrors[k] = SqrtRoundedOnce(variance * InverseNormalEntry(fit, k, k));
  }
  if (spread) {
    // Through the origin the total is about 0, on n degrees of freedom.
    const Ratio totalVariance =
        fit.totalSumOfSquares /
        RatioOf(mpz_class(static_cast<long>(fit.count - 1 + fit.lowestPower)));
    statistics.adjustedRSquared = RoundToDouble(Ratio{1, 1} - variance / totalVariance);
  }
  return statistics;
}

}  // namespace polyreg

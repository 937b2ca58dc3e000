#include "exact/significance.h"

#include <boost/math/special_functions/beta.hpp>
#include <boost/math/special_functions/gamma.hpp>

#include "exact/exact_statistics.h"
#include "exact/high_precision.h"

namespace polyreg {
namespace {

Real RealOfCount(long long count) {
  return RealOf(mpq_class(mpz_class(std::to_string(count))));
}

std::optional<long long> ReferenceDegrees(const ErrorModel& model) {
  if (model.absoluteSigma) {
    return std::nullopt;
  }
  return model.degreesOfFreedom;
}

}  // namespace

// On unreduced ratios: the gcds of the long integers of a fit of many digits
// would cost more than the rest.
double StudentTail(const Ratio& tSquare, std::optional<long long> degrees) {
  if (Sign(tSquare) == 0) {
    return 1;
  }
  if (!degrees) {
    // P(|Z| >= z) = erfc(z / sqrt 2), z^2 / 2 exact before its root.
    Real z = sqrt(RealOf(Scaled(tSquare, -1)));
    Real tail;
    mpfr_erfc(tail.backend().data(), z.backend().data(), MPFR_RNDN);
    return FaithfulDouble(tail);
  }
  // P(|T| >= t) = I_x(n / 2, 1 / 2), x = n / (n + t^2) exact before it is
  // rounded to 60 digits.
  const Ratio n = RatioOf(mpz_class(std::to_string(*degrees)));
  const Real x = RealOf(n / (n + tSquare));
  return FaithfulDouble(boost::math::ibeta(RealOfCount(*degrees) / 2, Real(0.5), x));
}

double StudentTail(const mpq_class& tSquare, std::optional<long long> degrees) {
  return StudentTail(RatioOf(tSquare), degrees);
}

double FisherTail(const mpq_class& f, long long numerator, std::optional<long long> denominator) {
  if (f <= 0) {
    return 1;
  }
  const mpq_class d1(mpz_class(std::to_string(numerator)));
  if (!denominator) {
    // chi^2 of d1 degrees at d1 f: the regularized upper incomplete gamma.
    return FaithfulDouble(
        boost::math::gamma_q(RealOfCount(numerator) / 2, RealOf(mpq_class(d1 * f / 2))));
  }
  // P(F >= f) = I_x(d2 / 2, d1 / 2), x = d2 / (d2 + d1 f).
  const mpq_class d2(mpz_class(std::to_string(*denominator)));
  const Real x = RealOf(mpq_class(d2 / (d2 + d1 * f)));
  return FaithfulDouble(
      boost::math::ibeta(RealOfCount(*denominator) / 2, RealOfCount(numerator) / 2, x));
}

Significance SignificanceOf(const LeastSquaresSolution& fit, const ErrorModel& model) {
  Significance significance;
  significance.tValues.resize(fit.order + 1);
  significance.pValues.resize(fit.order + 1);
  if (!model.factor || *model.factor == 0) {
    return significance;
  }
  const mpq_class& factor = *model.factor;
  const Ratio exactFactor = RatioOf(factor);
  const std::optional<long long> degrees = ReferenceDegrees(model);
  for (int k = 0; k <= fit.order; ++k) {
    const Ratio inverse = InverseNormalEntry(fit, k, k);
    if (Sign(inverse) == 0) {
      continue;  // a coefficient held at 0
    }
    const Ratio& b = fit.coefficients[k];
    const Ratio tSquare = b * b / (exactFactor * inverse);
    const double t = NearestSqrt(tSquare);
    significance.tValues[k] = Sign(b) < 0 ? -t : t;
    significance.pValues[k] = StudentTail(tSquare, degrees);
  }
  if (fit.order == 0) {
    return significance;
  }
  const mpq_class explained = MpqOf(fit.totalSumOfSquares) - MpqOf(fit.residualSumOfSquares);
  const mpq_class f = explained / mpq_class(fit.order) / factor;
  significance.fStatistic = NearestDouble(Ratio{f.get_num(), f.get_den()});
  significance.fPValue = FisherTail(f, fit.order, degrees);
  significance.fNumeratorDegrees = fit.order;
  significance.fDenominatorDegrees = degrees;
  return significance;
}

}  // namespace polyreg

#include "exact/filtered_polynomial.h"

#include <algorithm>
#include <limits>

namespace polyreg {

FastPolynomial FastOf(const std::vector<Ratio>& exact) {
  FastPolynomial fast;
  for (const Ratio& c : exact) {
    const DoubleDouble pair = NearestDoubleDouble(c);
    fast.usable = fast.usable && (Sign(c) == 0 || std::isnormal(pair.hi));
    fast.coefficients.push_back(pair.hi);
    fast.pairs.push_back(pair);
  }
  return fast;
}

FastPolynomial Differentiated(const FastPolynomial& p, int d) {
  FastPolynomial derivative;
  derivative.roundings = p.roundings + d;
  derivative.usable = p.usable;
  derivative.centre = p.centre;
  derivative.inverseScale = p.inverseScale;
  for (std::size_t j = static_cast<std::size_t>(d); j < p.coefficients.size(); ++j) {
    double c = p.coefficients[j];
    DoubleDouble pair = p.pairs[j];
    for (int i = 0; i < d; ++i) {
      const double factor = static_cast<double>(j - static_cast<std::size_t>(i));
      c *= factor;
      pair = pair * DoubleDouble{factor, 0};
    }
    derivative.usable = derivative.usable && std::isfinite(c);
    derivative.coefficients.push_back(c);
    derivative.pairs.push_back(pair);
  }
  return derivative;
}

long Log2Of(const Ratio& q) {
  return static_cast<long>(mpz_sizeinbase(q.num.get_mpz_t(), 2)) -
         static_cast<long>(mpz_sizeinbase(q.den.get_mpz_t(), 2));
}

FastPolynomial NaturalOf(const IntegerPolynomial& polynomial, const Ratio& xScale,
                         const Ratio& unit, const Shift& shift, long* scaleExponent) {
  const Ratio alpha = RatioOf(shift.centre) / xScale;
  const Ratio beta = Scaled(Ratio{1, 1} / xScale, shift.exponent);
  const int n = static_cast<int>(polynomial.size()) - 1;
  std::vector<mpz_class> aPowers{1};
  std::vector<mpz_class> qPowers{1};
  for (int i = 1; i <= n; ++i) {
    aPowers.push_back(aPowers.back() * alpha.num);
    qPowers.push_back(qPowers.back() * alpha.den);
  }
  std::vector<Ratio> natural;
  long largest = std::numeric_limits<long>::min();
  Ratio betaPower{1, 1};
  for (int j = 0; j <= n; ++j) {
    mpz_class sum = 0;
    mpz_class binomial = 1;  // C(k, j), from k = j up
    for (int k = j; k <= n; ++k) {
      if (k > j) {
        binomial = binomial * k / (k - j);
      }
      sum += binomial * polynomial[k] * aPowers[k - j] * qPowers[n - k];
    }
    natural.push_back(Ratio{sum, qPowers[n - j]} * betaPower * unit);
    betaPower = betaPower * beta;
    if (sum != 0) {
      largest = std::max(largest, Log2Of(natural.back()));
    }
  }
  if (scaleExponent != nullptr) {
    *scaleExponent = largest == std::numeric_limits<long>::min() ? 0 : -largest;
    for (Ratio& c : natural) {
      c = Scaled(c, *scaleExponent);
    }
  }
  FastPolynomial fast = FastOf(natural);
  fast.centre = shift.centre;
  fast.inverseScale = std::ldexp(1.0, -shift.exponent);
  return fast;
}

}  // namespace polyreg

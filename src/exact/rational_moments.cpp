#include "exact/rational_moments.h"

#include <algorithm>
#include <cassert>

namespace polyreg {
namespace {

mpz_class DenominatorLcm(std::span<const mpq_class> values) {
  mpz_class lcm = 1;
  for (const mpq_class& value : values) {
    mpz_lcm(lcm.get_mpz_t(), lcm.get_mpz_t(), value.get_den_mpz_t());
  }
  return lcm;
}

// The largest unit of which every weight is a whole multiple.
mpq_class CommonUnit(const std::vector<mpq_class>& weights) {
  mpz_class num = 0;
  mpz_class den = 1;
  for (const mpq_class& w : weights) {
    mpz_gcd(num.get_mpz_t(), num.get_mpz_t(), w.get_num_mpz_t());
    mpz_lcm(den.get_mpz_t(), den.get_mpz_t(), w.get_den_mpz_t());
  }
  mpq_class unit(num, den);
  unit.canonicalize();
  return unit;
}

mpz_class WholeIn(const mpq_class& value, const mpz_class& lcm) {
  return value.get_num() * (lcm / value.get_den());
}

}  // namespace

IntegerMoments MomentsOfRationals(std::span<const mpq_class> x, std::span<const mpq_class> y,
                                  std::span<const mpq_class> sigma, int order) {
  assert(x.size() == y.size() && (sigma.empty() || sigma.size() == x.size()));
  const bool weighted = !sigma.empty();
  IntegerMoments m;
  m.order = order;
  m.weighted = weighted;
  m.xPowerSums.assign(static_cast<std::size_t>(2 * order + 1), 0);
  m.xyPowerSums.assign(static_cast<std::size_t>(order + 1), 0);
  m.count = static_cast<long long>(x.size());
  if (x.empty()) {
    return m;
  }
  const mpz_class xLcm = DenominatorLcm(x);
  const mpz_class yLcm = DenominatorLcm(y);
  std::vector<mpq_class> weights;
  for (const mpq_class& s : sigma) {
    weights.push_back(1 / (s * s));
    m.sigmaSquareSum += s * s;
  }
  const mpq_class unit = weighted ? CommonUnit(weights) : mpq_class(1);
  std::vector<mpq_class> distinct;
  mpz_class power;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const mpz_class X = WholeIn(x[i], xLcm);
    const mpz_class Y = WholeIn(y[i], yLcm);
    mpz_class W = 1;
    if (weighted) {
      const mpq_class whole = weights[i] / unit;
      assert(whole.get_den() == 1);
      W = whole.get_num();
    }
    power = W;
    for (std::size_t k = 0; k < m.xPowerSums.size(); ++k) {
      m.xPowerSums[k] += power;
      if (k < m.xyPowerSums.size()) {
        m.xyPowerSums[k] += power * Y;
      }
      power *= X;
    }
    m.ySquareSum += W * Y * Y;
    if (i == 0 || X < m.xLeast) {
      m.xLeast = X;
    }
    if (i == 0 || X > m.xGreatest) {
      m.xGreatest = X;
    }
    if (distinct.size() < static_cast<std::size_t>(order) + 1 &&
        std::find(distinct.begin(), distinct.end(), x[i]) == distinct.end()) {
      distinct.push_back(x[i]);
    }
  }
  m.ySum = m.xyPowerSums[0];
  m.xScale = {1, xLcm};
  m.yScale = {1, yLcm};
  m.weightScale = {unit.get_num(), unit.get_den()};
  m.distinctX = static_cast<int>(distinct.size());
  if (m.distinctX < order + 1) {
    for (const mpq_class& value : distinct) {
      m.distinctValues.push_back(RationalKey(value));
    }
    std::sort(m.distinctValues.begin(), m.distinctValues.end());
  }
  return m;
}

}  // namespace polyreg

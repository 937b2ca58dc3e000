#include "exact/orthogonal_basis.h"

#include <cassert>
#include <cmath>

#include "exact/high_precision.h"

namespace polyreg {
namespace {

mpq_class PowerOf(const mpq_class& base, int exponent) {
  mpq_class power = 1;
  for (int i = 0; i < exponent; ++i) {
    power *= base;
  }
  return power;
}

// sum_(a,b) p_a q_b moments[a + b + shift]
mpq_class InnerProduct(const std::vector<mpq_class>& p, const std::vector<mpq_class>& q,
                       const std::vector<mpq_class>& moments, int shift) {
  mpq_class sum = 0;
  for (std::size_t a = 0; a < p.size(); ++a) {
    mpq_class row = 0;
    for (std::size_t b = 0; b < q.size(); ++b) {
      row += q[b] * moments[a + b + shift];
    }
    sum += p[a] * row;
  }
  return sum;
}

// The sums of w t^m from the sums of w x^i: t^m = ((x - c) / d)^m, by the
// binomial theorem.
std::vector<mpq_class> ShiftedMoments(const std::vector<mpq_class>& xMoments,
                                      const mpq_class& centre, const mpq_class& scale) {
  const int count = static_cast<int>(xMoments.size());
  std::vector<mpq_class> shifted(count);
  std::vector<mpz_class> binomial{1};  // row m of Pascal's triangle
  for (int m = 0; m < count; ++m) {
    if (m > 0) {
      std::vector<mpz_class> next(m + 1, 1);
      for (int i = 1; i < m; ++i) {
        next[i] = binomial[i - 1] + binomial[i];
      }
      binomial = std::move(next);
    }
    mpq_class sum = 0;
    mpq_class power = 1;  // (-c)^(m - i), from i = m down
    for (int i = m; i >= 0; --i) {
      sum += mpq_class(binomial[i]) * power * xMoments[i];
      power *= -centre;
    }
    shifted[m] = sum / PowerOf(scale, m);
  }
  return shifted;
}

// A power of two near the spread of x (1 when x does not vary).
mpq_class ScaleOf(const mpq_class& variance) {
  const double spread = std::sqrt(variance.get_d());
  if (!(spread > 0) || !std::isfinite(spread)) {
    return 1;
  }
  const int exponent = std::ilogb(spread) + 1;
  mpq_class scale = 1;
  if (exponent >= 0) {
    mpz_mul_2exp(scale.get_num_mpz_t(), scale.get_num_mpz_t(), exponent);
  } else {
    mpz_mul_2exp(scale.get_den_mpz_t(), scale.get_den_mpz_t(), -exponent);
  }
  return scale;
}

}  // namespace

std::optional<OrthogonalBasis> OrthogonalBasisOf(const IntegerMoments& moments, int order,
                                                 bool intercept) {
  const int lowest = intercept ? 0 : 1;
  assert(order >= lowest && order <= moments.order);
  if (moments.count < 1) {
    return std::nullopt;
  }
  const mpq_class xScale = MpqOf(moments.xScale);
  const mpq_class yScale = MpqOf(moments.yScale);
  const mpq_class weightScale = MpqOf(moments.weightScale);
  // sum w x^i, i = 0 .. 2 order, and sum w y x^i, i = 0 .. order; through
  // the origin those of q's problem: sum (w x^2) x^i and sum (w x^2)(y/x) x^i.
  std::vector<mpq_class> xMoments;
  std::vector<mpq_class> yMoments;
  mpq_class power = weightScale;
  for (int i = 0; i <= 2 * order; ++i) {
    if (i >= 2 * lowest) {
      xMoments.emplace_back(mpq_class(moments.xPowerSums[i]) * power);
    }
    if (i >= lowest && i <= order) {
      yMoments.emplace_back(mpq_class(moments.xyPowerSums[i]) * power * yScale);
    }
    power *= xScale;
  }
  const int terms = order - lowest;  // the index of the last term
  OrthogonalBasis basis;
  basis.order = order;
  basis.lowestPower = lowest;
  basis.count = moments.count;
  basis.weightSum = xMoments[0];
  if (basis.weightSum == 0) {
    return std::nullopt;
  }
  const mpq_class ySum = mpq_class(moments.ySum) * yScale * weightScale;
  basis.weightedSquares = mpq_class(moments.ySquareSum) * yScale * yScale * weightScale;
  basis.totalSumOfSquares = intercept
                                ? mpq_class(basis.weightedSquares - ySum * ySum / basis.weightSum)
                                : basis.weightedSquares;
  // One term needs no argument at all: t = x.
  basis.centre = 0;
  basis.scale = 1;
  if (terms > 0) {
    const mpq_class mean = xMoments[1] / xMoments[0];
    basis.centre = mean.get_d();
    basis.scale = ScaleOf(xMoments[2] / xMoments[0] - mean * mean);
  }
  const std::vector<mpq_class> mu = ShiftedMoments(xMoments, basis.centre, basis.scale);
  const std::vector<mpq_class> nu = ShiftedMoments(yMoments, basis.centre, basis.scale);

  std::vector<mpq_class> previous;
  std::vector<mpq_class> current{1};
  for (int j = 0; j <= terms; ++j) {
    const mpq_class norm = InnerProduct(current, current, mu, 0);
    if (norm == 0) {
      return std::nullopt;  // fewer than j + 1 distinct x
    }
    mpq_class projection = 0;
    for (std::size_t a = 0; a < current.size(); ++a) {
      projection += current[a] * nu[a];
    }
    basis.norms.push_back(norm);
    basis.projections.emplace_back(projection / norm);
    basis.monomials.push_back(current);
    if (j == terms) {
      break;
    }
    const mpq_class alpha = InnerProduct(current, current, mu, 1) / norm;
    const mpq_class beta = j == 0 ? mpq_class(0) : mpq_class(norm / basis.norms[j - 1]);
    std::vector<mpq_class> next(current.size() + 1, 0);
    for (std::size_t a = 0; a < current.size(); ++a) {
      next[a + 1] += current[a];
      next[a] -= alpha * current[a];
    }
    for (std::size_t a = 0; a < previous.size(); ++a) {
      next[a] -= beta * previous[a];
    }
    basis.alpha.push_back(alpha);
    basis.beta.push_back(beta);
    previous = std::move(current);
    current = std::move(next);
  }
  return basis;
}

mpq_class ResidualSumOfSquares(const OrthogonalBasis& basis, int m) {
  mpq_class rss = basis.weightedSquares;
  for (int j = 0; j <= LastTerm(basis, m); ++j) {
    rss -= basis.projections[j] * basis.projections[j] * basis.norms[j];
  }
  return rss;
}

mpq_class BasisArgument(const OrthogonalBasis& basis, const mpq_class& x) {
  return (x - basis.centre) / basis.scale;
}

FastBasis FastBasisOf(const OrthogonalBasis& basis) {
  FastBasis fast;
  fast.lowestPower = basis.lowestPower;
  const auto round = [](const mpq_class& q) { return static_cast<long double>(RealOf(q)); };
  fast.centre = round(basis.centre);
  fast.inverseScale = round(1 / basis.scale);
  for (int j = 0; j <= LastTerm(basis, basis.order); ++j) {
    if (j < LastTerm(basis, basis.order)) {
      fast.alpha.push_back(round(basis.alpha[j]));
      fast.beta.push_back(round(basis.beta[j]));
    }
    fast.inverseNorms.push_back(round(1 / basis.norms[j]));
    fast.projections.push_back(round(basis.projections[j]));
  }
  return fast;
}

void EvaluateAllOrders(const FastBasis& basis, double x, std::vector<BasisValue>& out) {
  const int lowest = basis.lowestPower;
  const int last = static_cast<int>(basis.projections.size()) - 1;
  out.assign(last + 1 + lowest, BasisValue{});
  const long double factor = lowest == 0 ? 1.0L : static_cast<long double>(x);
  // The centre is a double and the scale a power of two: t is exact but for
  // one rounding of the difference.
  const long double t = (static_cast<long double>(x) - basis.centre) * basis.inverseScale;
  long double previous = 0;
  long double current = 1;
  long double value = 0;
  long double leverage = 0;
  for (int j = 0; j <= last; ++j) {
    value += basis.projections[j] * current;
    leverage += current * current * basis.inverseNorms[j];
    out[j + lowest] = {factor * value, factor * factor * leverage};
    if (j < last) {
      const long double next = (t - basis.alpha[j]) * current - basis.beta[j] * previous;
      previous = current;
      current = next;
    }
  }
}

}  // namespace polyreg

#include "exact/orthogonal_basis.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace polyreg {
namespace {

// A symmetric integer matrix, of which only the upper triangle is read.
using Triangle = std::vector<std::vector<mpz_class>>;

Ratio Power(const Ratio& base, int exponent) {
  Ratio power{1, 1};
  for (int i = 0; i < exponent; ++i) {
    power = power * base;
  }
  return power;
}

// floor(log2 q) within one, for q > 0: from the lengths of its integers.
long Log2Of(const Ratio& q) {
  return static_cast<long>(mpz_sizeinbase(q.num.get_mpz_t(), 2)) -
         static_cast<long>(mpz_sizeinbase(q.den.get_mpz_t(), 2));
}

// Bareiss on the bordered matrix, the y row last: after step k the entry
// (i, j), i, j > k, is the minor of rows 0..k, i and columns 0..k, j; the
// corner after step k is the minor of the first k + 1 rows and the y row.
// False at a zero pivot (fewer distinct x than terms).
bool Eliminate(Triangle& m, std::vector<mpz_class>& corners) {
  const int size = static_cast<int>(m.size());  // terms + 1
  mpz_class previous = 1;
  mpz_class product;
  for (int k = 0; k + 1 < size; ++k) {
    const mpz_class& pivot = m[k][k];
    if (pivot == 0) {
      return false;
    }
    for (int i = k + 1; i < size; ++i) {
      const mpz_class& factor = m[k][i];  // the entry (i, k), by symmetry
      for (int j = i; j < size; ++j) {
        mpz_mul(product.get_mpz_t(), pivot.get_mpz_t(), m[i][j].get_mpz_t());
        mpz_submul(product.get_mpz_t(), factor.get_mpz_t(), m[k][j].get_mpz_t());
        mpz_divexact(m[i][j].get_mpz_t(), product.get_mpz_t(), previous.get_mpz_t());
      }
    }
    corners.push_back(m[size - 1][size - 1]);
    previous = pivot;
  }
  return true;
}

}  // namespace

std::optional<OrthogonalBasis> OrthogonalBasisOf(const IntegerMoments& moments, int order,
                                                 bool intercept) {
  const int lowest = intercept ? 0 : 1;
  assert(order >= lowest && order <= moments.order);
  if (moments.count < 1) {
    return std::nullopt;
  }
  const int terms = order - lowest + 1;
  // The normal matrix of the terms x^lowest .. x^order, in the sums' units,
  // bordered by the sums of W Y X^i and W Y^2 (row and column `terms`).
  Triangle full(static_cast<std::size_t>(terms + 1),
                std::vector<mpz_class>(static_cast<std::size_t>(terms + 1)));
  for (int r = 0; r < terms; ++r) {
    for (int c = r; c < terms; ++c) {
      full[r][c] = moments.xPowerSums[r + c + 2 * lowest];
    }
    full[r][terms] = moments.xyPowerSums[r + lowest];
  }
  full[terms][terms] = moments.ySquareSum;
  if (full[0][0] == 0) {
    return std::nullopt;
  }
  OrthogonalBasis basis;
  basis.order = order;
  basis.lowestPower = lowest;
  basis.count = moments.count;
  basis.xScale = moments.xScale;
  basis.yScale = moments.yScale;
  basis.weightScale = moments.weightScale;
  const Ratio weightUnit = moments.weightScale * Power(moments.xScale, 2 * lowest);
  basis.weightSum = MpqOf(RatioOf(full[0][0]) * weightUnit);
  const Ratio squareUnit = moments.weightScale * moments.yScale * moments.yScale;
  basis.weightedSquares = MpqOf(RatioOf(moments.ySquareSum) * squareUnit);
  if (intercept) {
    // sum w y^2 - (sum w y)^2 / sum w
    basis.totalSumOfSquares =
        MpqOf(Ratio{full[0][0] * moments.ySquareSum - moments.ySum * moments.ySum, full[0][0]} *
              squareUnit);
  } else {
    basis.totalSumOfSquares = basis.weightedSquares;
  }
  const mpz_class firstBeside = terms > 1 ? full[0][1] : mpz_class(0);
  std::vector<mpz_class> corners;
  if (!Eliminate(full, corners)) {
    return std::nullopt;
  }
  for (int j = 0; j < terms; ++j) {
    basis.minors.push_back(full[j][j]);
    if (j + 1 < terms) {
      basis.beside.push_back(full[j][j + 1]);
    }
    basis.projected.push_back(full[j][terms]);
    basis.residual.push_back(corners[j]);
  }
  // One term needs no argument at all: t = x.
  if (terms > 1) {
    basis.centre = NearestDouble(Ratio{firstBeside, full[0][0]} * moments.xScale);
    // The variance of x: xScale^2 D_2 / D_1^2.
    const Ratio variance =
        Ratio{basis.minors[1], basis.minors[0] * basis.minors[0]} * moments.xScale * moments.xScale;
    const long log2 = Log2Of(variance);
    basis.scaleExponent =
        static_cast<int>(std::clamp((log2 >= 0 ? log2 : log2 - 1) / 2 + 1, -1000L, 1000L));
  }
  return basis;
}

mpq_class ResidualSumOfSquares(const OrthogonalBasis& basis, int m) {
  const int j = LastTerm(basis, m);
  return MpqOf(Ratio{basis.residual[j], basis.minors[j]} * basis.weightScale * basis.yScale *
               basis.yScale);
}

// In the sums' units, with D_0 = 1: norm_j = D_(j+1) / D_j, alpha_j =
// U_(j,j+1) / D_(j+1) - U_(j-1,j) / D_j, beta_j = norm_j / norm_(j-1),
// projection_j = U_(j,y) / D_(j+1). In t = (x - c) / s, x = X xScale, the
// monic pi_j(t) is (xScale / s)^j pi_j(X) (scaled by xScale^lowest through
// the origin, where the weights are w x^2).
Recurrence RecurrenceOf(const OrthogonalBasis& basis, int order) {
  Recurrence recurrence;
  recurrence.lowestPower = basis.lowestPower;
  recurrence.centre = basis.centre;
  recurrence.scaleExponent = basis.scaleExponent;
  const Ratio toT = Scaled(basis.xScale, -basis.scaleExponent);  // xScale / s
  const Ratio centre = RatioOf(basis.centre);
  const int lowest = basis.lowestPower;
  const Ratio normUnit = basis.weightScale * Power(basis.xScale, 2 * lowest);
  const Ratio projectionUnit = basis.yScale / Power(basis.xScale, lowest);
  const int terms = LastTerm(basis, order) + 1;
  const auto minor = [&](int j) { return j == 0 ? mpz_class(1) : basis.minors[j - 1]; };
  for (int j = 0; j < terms; ++j) {
    if (j + 1 < terms) {
      Ratio alpha{basis.beside[j], basis.minors[j]};
      if (j > 0) {
        alpha = alpha - Ratio{basis.beside[j - 1], basis.minors[j - 1]};
      }
      recurrence.alpha.push_back(Scaled(alpha * basis.xScale - centre, -basis.scaleExponent));
      recurrence.beta.push_back(j == 0 ? Ratio{0, 1}
                                       : Ratio{minor(j + 1) * minor(j - 1), minor(j) * minor(j)} *
                                             toT * toT);
    }
    const Ratio norm = Ratio{minor(j + 1), minor(j)} * normUnit * Power(toT, 2 * j);
    recurrence.inverseNorms.push_back(Ratio{1, 1} / norm);
    recurrence.projections.push_back(Ratio{basis.projected[j], minor(j + 1)} * projectionUnit /
                                     Power(toT, j));
  }
  return recurrence;
}

FastBasis FastBasisOf(const OrthogonalBasis& basis) {
  const Recurrence exact = RecurrenceOf(basis, basis.order);
  FastBasis fast;
  fast.lowestPower = exact.lowestPower;
  fast.centre = exact.centre;
  fast.inverseScale = std::ldexp(1.0, -exact.scaleExponent);
  for (const auto& [from, to] :
       {std::pair{&exact.alpha, &fast.alpha}, std::pair{&exact.beta, &fast.beta},
        std::pair{&exact.inverseNorms, &fast.inverseNorms},
        std::pair{&exact.projections, &fast.projections}}) {
    for (const Ratio& q : *from) {
      to->push_back(NearestDoubleDouble(q));
    }
  }
  return fast;
}

void EvaluateAllOrders(const FastBasis& basis, double x, std::vector<BasisValue>& out) {
  const int lowest = basis.lowestPower;
  const int last = static_cast<int>(basis.projections.size()) - 1;
  out.assign(last + 1 + lowest, BasisValue{});
  const DoubleDouble factor{lowest == 0 ? 1.0 : x, 0};
  const DoubleDouble square = factor * factor;
  // The centre is a double and the scale a power of two: t is exact.
  const DoubleDouble difference = double_double::TwoSum(x, -basis.centre);
  const DoubleDouble t{difference.hi * basis.inverseScale, difference.lo * basis.inverseScale};
  DoubleDouble previous;
  DoubleDouble current{1, 0};
  DoubleDouble value;
  DoubleDouble leverage;
  for (int j = 0; j <= last; ++j) {
    value = value + basis.projections[j] * current;
    leverage = leverage + current * current * basis.inverseNorms[j];
    out[j + lowest] = {factor * value, square * leverage};
    if (j < last) {
      const DoubleDouble next = (t - basis.alpha[j]) * current - basis.beta[j] * previous;
      previous = current;
      current = next;
    }
  }
}

}  // namespace polyreg

#include "exact/least_squares.h"

#include <algorithm>
#include <cassert>

namespace polyreg {
namespace {

Ratio Power(const Ratio& base, int exponent) {
  Ratio power{1, 1};
  for (int i = 0; i < exponent; ++i) {
    power = power * base;
  }
  return power;
}

Ratio Inverse(const Ratio& q) {
  return Ratio{1, 1} / q;
}

}  // namespace

// After step k the entry (i, j), i, j > k, is the minor of rows 0..k, i and
// columns 0..k, j, which is symmetric too: only the upper triangle is kept
// (what lies below the diagonal is never read). The identity's column c is 0
// before step c except in row c, which holds the last pivot, so only that
// entry changes there. For a Gram matrix a zero pivot is a zero leading minor,
// and the determinant is 0.
bool EliminateFractionFree(IntegerMatrix& m, int size, int identity) {
  const int columns = static_cast<int>(m[0].size());
  mpz_class previous = 1;
  mpz_class product;
  for (int k = 0; k < size; ++k) {
    const mpz_class& pivot = m[k][k];
    if (pivot == 0) {
      return false;
    }
    const int untouched = std::min(columns, identity + k + 1);  // identity columns c > k
    for (int i = k + 1; i < size; ++i) {
      const mpz_class& factor = m[k][i];     // the entry (i, k), by symmetry
      for (int j = i; j < untouched; ++j) {  // the upper triangle, then the right-hand sides
        mpz_mul(product.get_mpz_t(), pivot.get_mpz_t(), m[i][j].get_mpz_t());
        mpz_submul(product.get_mpz_t(), factor.get_mpz_t(), m[k][j].get_mpz_t());
        mpz_divexact(m[i][j].get_mpz_t(), product.get_mpz_t(), previous.get_mpz_t());
      }
      if (identity + i < columns) {
        m[i][identity + i] = pivot;
      }
    }
    previous = pivot;
  }
  return true;
}

// Back substitution with det the last pivot (Cramer's rule).
std::vector<mpz_class> SolveTimesDeterminant(const IntegerMatrix& m, int size, int column,
                                             int first) {
  const mpz_class& det = m[size - 1][size - 1];
  std::vector<mpz_class> numerators(size);
  mpz_class sum;
  for (int i = size - 1; i >= first; --i) {
    mpz_mul(sum.get_mpz_t(), det.get_mpz_t(), m[i][column].get_mpz_t());
    for (int l = i + 1; l < size; ++l) {
      mpz_submul(sum.get_mpz_t(), m[i][l].get_mpz_t(), numerators[l].get_mpz_t());
    }
    mpz_divexact(numerators[i].get_mpz_t(), sum.get_mpz_t(), m[i][i].get_mpz_t());
  }
  return numerators;
}

std::optional<LeastSquaresSolution> SolveLeastSquares(const IntegerMoments& moments, int order,
                                                      bool intercept) {
  const int lowest = intercept ? 0 : 1;
  assert(order >= lowest && order <= moments.order);
  const int size = order + 1 - lowest;
  if (moments.count < 1) {
    return std::nullopt;
  }
  // The normal matrix, the right-hand side and the identity, for the inverse.
  IntegerMatrix m(size, std::vector<mpz_class>(2 * size + 1, 0));
  for (int r = 0; r < size; ++r) {
    for (int c = 0; c < size; ++c) {
      m[r][c] = moments.xPowerSums[r + c + 2 * lowest];
    }
    m[r][size] = moments.xyPowerSums[r + lowest];
    m[r][size + 1 + r] = 1;
  }
  if (!EliminateFractionFree(m, size, size + 1)) {
    return std::nullopt;
  }
  LeastSquaresSolution fit;
  fit.order = order;
  fit.lowestPower = lowest;
  fit.count = moments.count;
  fit.degreesOfFreedom = std::max(0LL, moments.count - size);
  fit.moments = moments;
  fit.determinant = m[size - 1][size - 1];
  fit.scaledCoefficients = SolveTimesDeterminant(m, size, size);
  // With x = X sx and y = Y sy, c[k] = d[k] sy / sx^k.
  fit.coefficients.assign(lowest, Ratio{0, 1});
  for (int k = lowest; k <= order; ++k) {
    fit.coefficients.push_back(Ratio{fit.scaledCoefficients[k - lowest], fit.determinant} *
                               moments.yScale / Power(moments.xScale, k));
  }
  // With A d = B exactly, the residual sum of squares is Y.Y - d.B.
  const Ratio squareUnit = moments.weightScale * moments.yScale * moments.yScale;
  mpz_class squares = fit.determinant * moments.ySquareSum;
  for (int k = 0; k < size; ++k) {
    squares -= fit.scaledCoefficients[k] * moments.xyPowerSums[k + lowest];
  }
  fit.residualSumOfSquares = Ratio{squares, fit.determinant} * squareUnit;
  const mpz_class& weights = moments.xPowerSums[0];
  fit.totalSumOfSquares =
      intercept
          ? Ratio{weights * moments.ySquareSum - moments.ySum * moments.ySum, weights} * squareUnit
          : RatioOf(moments.ySquareSum) * squareUnit;
  // The adjugate is symmetric: each column is solved from its diagonal down.
  for (int c = 0; c < size; ++c) {
    fit.adjugate.push_back(SolveTimesDeterminant(m, size, size + 1 + c, c));
    for (int r = 0; r < c; ++r) {
      fit.adjugate[c][r] = fit.adjugate[r][c];
    }
  }
  return fit;
}

Ratio NormalEntry(const LeastSquaresSolution& fit, int row, int column) {
  const IntegerMoments& moments = fit.moments;
  if (row < fit.lowestPower || column < fit.lowestPower) {
    return Ratio{0, 1};
  }
  return RatioOf(moments.xPowerSums[row + column]) * Power(moments.xScale, row + column) *
         moments.weightScale;
}

Ratio InverseNormalEntry(const LeastSquaresSolution& fit, int row, int column) {
  const IntegerMoments& moments = fit.moments;
  if (row < fit.lowestPower || column < fit.lowestPower) {
    return Ratio{0, 1};
  }
  return Ratio{fit.adjugate[row - fit.lowestPower][column - fit.lowestPower], fit.determinant} *
         Inverse(Power(moments.xScale, row + column) * moments.weightScale);
}

}  // namespace polyreg

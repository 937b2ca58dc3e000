#include "report/exact_fit.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>

#include "report/least_squares.h"

namespace polyreg {
namespace {

// Values v[j] = integers[j] * 2^exponent, with the largest exponent that
// leaves every one an integer.
struct ScaledIntegers {
  std::vector<mpz_class> integers;
  long exponent = 0;
};

ScaledIntegers Scale(std::span<const double> values) {
  std::vector<Ratio> exact;
  long lowest = LONG_MAX;
  for (const double value : values) {
    exact.push_back(RatioOf(value));
    Ratio& q = exact.back();
    if (q.num != 0) {
      // Odd numerator over a power of two, or an integer times one.
      const long zeros = static_cast<long>(mpz_scan1(q.num.get_mpz_t(), 0));
      const long denominatorBits = static_cast<long>(mpz_sizeinbase(q.den.get_mpz_t(), 2)) - 1;
      lowest = std::min(lowest, zeros - denominatorBits);
    }
  }
  ScaledIntegers scaled;
  scaled.exponent = lowest == LONG_MAX ? 0 : lowest;
  for (const Ratio& q : exact) {
    const Ratio integer = Scaled(q, -scaled.exponent);
    assert(mpz_divisible_p(integer.num.get_mpz_t(), integer.den.get_mpz_t()));
    scaled.integers.push_back(integer.num / integer.den);
  }
  return scaled;
}

// The 1-norm (largest column sum of |entry|) of a matrix whose entry (r, c) is
// integer(r, c) * 2^(step * (r + c)) / denominator.
template <typename Integer>
Ratio OneNorm(int size, Integer integer, long step, const mpz_class& denominator) {
  const long lowest = std::min(0L, step * 2 * (size - 1));
  mpz_class largest = 0;
  for (int c = 0; c < size; ++c) {
    mpz_class sum = 0;
    for (int r = 0; r < size; ++r) {
      sum += Scaled(RatioOf(abs(integer(r, c))), step * (r + c) - lowest).num;
    }
    largest = std::max(largest, sum);
  }
  return Scaled({largest, denominator}, lowest);
}

}  // namespace

std::optional<ExactFit> SolveExactly(std::span<const DataPoint> points, int order) {
  assert(order >= 0 && !points.empty());
  const int size = order + 1;
  const long n = static_cast<long>(points.size());
  std::vector<double> xs;
  std::vector<double> ys;
  for (const DataPoint& point : points) {
    xs.push_back(point.x);
    ys.push_back(point.y);
  }
  const ScaledIntegers x = Scale(xs);
  const ScaledIntegers y = Scale(ys);

  // With x = X 2^ex and y = Y 2^ey the normal equations in X and Y have
  // integer entries and a solution d, and the coefficients are
  // c[k] = d[k] 2^(ey - ex k).
  std::vector<mpz_class> powerSums(2 * size - 1, 0);
  std::vector<mpz_class> rightSide(size, 0);
  mpz_class power;
  for (long j = 0; j < n; ++j) {
    power = 1;
    for (int i = 0; i < 2 * size - 1; ++i) {
      powerSums[i] += power;
      if (i < size) {
        rightSide[i] += y.integers[j] * power;
      }
      power *= x.integers[j];
    }
  }
  // The normal matrix, the right-hand side and the identity, for the inverse.
  IntegerMatrix m(size, std::vector<mpz_class>(2 * size + 1, 0));
  for (int r = 0; r < size; ++r) {
    for (int c = 0; c < size; ++c) {
      m[r][c] = powerSums[r + c];
    }
    m[r][size] = rightSide[r];
    m[r][size + 1 + r] = 1;
  }
  if (!EliminateFractionFree(m, size, size + 1)) {
    return std::nullopt;
  }
  const mpz_class det = m[size - 1][size - 1];

  ExactFit fit;
  const std::vector<mpz_class> d = SolveTimesDeterminant(m, size, size);
  for (int k = 0; k < size; ++k) {
    fit.coefficients.push_back(Scaled({d[k], det}, y.exponent - x.exponent * k));
  }
  for (long j = 0; j < n; ++j) {
    mpz_class value = d[size - 1];  // det p(X), by Horner's scheme
    for (int k = size - 2; k >= 0; --k) {
      value *= x.integers[j];
      value += d[k];
    }
    fit.residuals.push_back(Scaled({det * y.integers[j] - value, det}, y.exponent));
  }
  mpz_class sum = 0;
  mpz_class sumOfSquares = 0;
  for (const mpz_class& value : y.integers) {
    sum += value;
    sumOfSquares += value * value;
  }
  // With A d = B exactly, the residual sum of squares is Y.Y - d.B.
  mpz_class squares = det * sumOfSquares;
  for (int k = 0; k < size; ++k) {
    squares -= d[k] * rightSide[k];
  }
  fit.residualSumOfSquares = Scaled({squares, det}, 2 * y.exponent);
  fit.totalSumOfSquares = Scaled({n * sumOfSquares - sum * sum, n}, 2 * y.exponent);

  // (X^T X)[r][c] = A[r][c] 2^(ex (r + c)) for the integer matrix A, so its
  // inverse is A^-1[r][c] 2^(-ex (r + c)), with A^-1 = adj(A) / det. The
  // adjugate is symmetric: each column is solved from its diagonal down.
  std::vector<std::vector<mpz_class>> adjugate;
  for (int c = 0; c < size; ++c) {
    adjugate.push_back(SolveTimesDeterminant(m, size, size + 1 + c, c));
    for (int r = 0; r < c; ++r) {
      adjugate[c][r] = adjugate[r][c];
    }
  }
  for (int k = 0; k < size; ++k) {
    fit.inverseDiagonal.push_back(Scaled({adjugate[k][k], det}, -2 * x.exponent * k));
  }
  const Ratio normalNorm = OneNorm(
      size, [&](int r, int c) { return powerSums[r + c]; }, x.exponent, 1);
  const Ratio inverseNorm = OneNorm(
      size, [&](int r, int c) { return adjugate[c][r]; }, -x.exponent, det);
  fit.conditionNumber = normalNorm * inverseNorm;
  return fit;
}

}  // namespace polyreg

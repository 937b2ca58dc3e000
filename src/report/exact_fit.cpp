#include "report/exact_fit.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <utility>

#include "exact/least_squares.h"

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
      sum += Scaled(RatioOf(mpz_class(abs(integer(r, c)))), step * (r + c) - lowest).num;
    }
    largest = std::max(largest, sum);
  }
  return Scaled({largest, denominator}, lowest);
}

// The points as integers: x = X 2^ex and y = Y 2^ey.
struct IntegerPoints {
  ScaledIntegers x;
  ScaledIntegers y;
};

IntegerPoints ScalePoints(std::span<const DataPoint> points) {
  std::vector<double> xs;
  std::vector<double> ys;
  for (const DataPoint& point : points) {
    xs.push_back(point.x);
    ys.push_back(point.y);
  }
  return {Scale(xs), Scale(ys)};
}

// The normal equations in X and Y, which have integer entries: the matrix A,
// A[r][c] = powerSums[r + c], and the right-hand side B.
struct IntegerNormalEquations {
  std::vector<mpz_class> powerSums;  // sum X^i, i = 0 .. 2 order
  std::vector<mpz_class> rightSide;  // sum Y X^i, i = 0 .. order
};

IntegerNormalEquations NormalEquations(const IntegerPoints& points, int size) {
  IntegerNormalEquations equations{std::vector<mpz_class>(2 * size - 1, 0),
                                   std::vector<mpz_class>(size, 0)};
  mpz_class power;
  for (std::size_t j = 0; j < points.x.integers.size(); ++j) {
    power = 1;
    for (int i = 0; i < 2 * size - 1; ++i) {
      equations.powerSums[i] += power;
      if (i < size) {
        equations.rightSide[i] += points.y.integers[j] * power;
      }
      power *= points.x.integers[j];
    }
  }
  return equations;
}

// A d = B solved by elimination, with the identity beside it for the inverse:
// d = scaled / det.
struct IntegerSolution {
  IntegerMatrix eliminated;  // A, B and the identity, eliminated
  mpz_class det;
  std::vector<mpz_class> scaled;  // det d
};

std::optional<IntegerSolution> SolveIntegerSystem(const IntegerNormalEquations& equations,
                                                  int size) {
  IntegerMatrix m(size, std::vector<mpz_class>(2 * size + 1, 0));
  for (int r = 0; r < size; ++r) {
    for (int c = 0; c < size; ++c) {
      m[r][c] = equations.powerSums[r + c];
    }
    m[r][size] = equations.rightSide[r];
    m[r][size + 1 + r] = 1;
  }
  if (!EliminateFractionFree(m, size, size + 1)) {
    return std::nullopt;
  }
  IntegerSolution solution;
  solution.det = m[size - 1][size - 1];
  solution.scaled = SolveTimesDeterminant(m, size, size);
  solution.eliminated = std::move(m);
  return solution;
}

// The coefficients c[k] = d[k] 2^(ey - ex k), and the residuals y - p(x).
void AddPolynomial(ExactFit& fit, const IntegerPoints& points, const IntegerSolution& solution) {
  const std::vector<mpz_class>& d = solution.scaled;
  const int size = static_cast<int>(d.size());
  for (int k = 0; k < size; ++k) {
    fit.coefficients.push_back(
        Scaled({d[k], solution.det}, points.y.exponent - points.x.exponent * k));
  }
  for (std::size_t j = 0; j < points.x.integers.size(); ++j) {
    mpz_class value = d[size - 1];  // det p(X), by Horner's scheme
    for (int k = size - 2; k >= 0; --k) {
      value *= points.x.integers[j];
      value += d[k];
    }
    fit.residuals.push_back(
        Scaled({solution.det * points.y.integers[j] - value, solution.det}, points.y.exponent));
  }
}

void AddSumsOfSquares(ExactFit& fit, const IntegerPoints& points,
                      const IntegerNormalEquations& equations, const IntegerSolution& solution) {
  const long n = static_cast<long>(points.y.integers.size());
  mpz_class sum = 0;
  mpz_class sumOfSquares = 0;
  for (const mpz_class& value : points.y.integers) {
    sum += value;
    sumOfSquares += value * value;
  }
  // With A d = B exactly, the residual sum of squares is Y.Y - d.B.
  mpz_class squares = solution.det * sumOfSquares;
  for (std::size_t k = 0; k < solution.scaled.size(); ++k) {
    squares -= solution.scaled[k] * equations.rightSide[k];
  }
  fit.residualSumOfSquares = Scaled({squares, solution.det}, 2 * points.y.exponent);
  fit.totalSumOfSquares = Scaled({n * sumOfSquares - sum * sum, n}, 2 * points.y.exponent);
}

// (X^T X)[r][c] = A[r][c] 2^(ex (r + c)) for the integer matrix A, so its
// inverse is A^-1[r][c] 2^(-ex (r + c)), with A^-1 = adj(A) / det: its
// diagonal, and the condition number in the 1-norm.
void AddInverse(ExactFit& fit, const IntegerPoints& points, const IntegerNormalEquations& equations,
                const IntegerSolution& solution) {
  const int size = static_cast<int>(solution.scaled.size());
  const long ex = points.x.exponent;
  // The adjugate is symmetric: each column is solved from its diagonal down.
  std::vector<std::vector<mpz_class>> adjugate;
  for (int c = 0; c < size; ++c) {
    adjugate.push_back(SolveTimesDeterminant(solution.eliminated, size, size + 1 + c, c));
    for (int r = 0; r < c; ++r) {
      adjugate[c][r] = adjugate[r][c];
    }
  }
  for (int k = 0; k < size; ++k) {
    fit.inverseDiagonal.push_back(Scaled({adjugate[k][k], solution.det}, -2 * ex * k));
  }
  const Ratio normalNorm = OneNorm(
      size, [&](int r, int c) { return equations.powerSums[r + c]; }, ex, 1);
  const Ratio inverseNorm = OneNorm(
      size, [&](int r, int c) { return adjugate[c][r]; }, -ex, solution.det);
  fit.conditionNumber = normalNorm * inverseNorm;
}

}  // namespace

// With x = X 2^ex and y = Y 2^ey the normal equations in X and Y have integer
// entries and an exact rational solution d; every result follows from d.
std::optional<ExactFit> SolveExactly(std::span<const DataPoint> points, int order) {
  assert(order >= 0 && !points.empty());
  const int size = order + 1;
  const IntegerPoints integers = ScalePoints(points);
  const IntegerNormalEquations equations = NormalEquations(integers, size);
  const std::optional<IntegerSolution> solution = SolveIntegerSystem(equations, size);
  if (!solution) {
    return std::nullopt;
  }
  ExactFit fit;
  AddPolynomial(fit, integers, *solution);
  AddSumsOfSquares(fit, integers, equations, *solution);
  AddInverse(fit, integers, equations, *solution);
  return fit;
}

}  // namespace polyreg

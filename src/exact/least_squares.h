// The exact least-squares polynomial of a set of points, solved from their
// exact sums (exact/exact_moments.h) in rational arithmetic: no rounding
// anywhere, whatever the conditioning.
//
// What it offers:
// - SolveLeastSquares(moments, order): the exact coefficients, the residual
//   and total sums of squares and the degrees of freedom, for any order up to
//   the moments' own; nothing when the points do not determine the polynomial.
// - The integer system behind it stays in the result: the normal matrix
//   (NormalEntry) and its exact inverse (InverseNormalEntry), both in x's own
//   units, for the covariance of the coefficients, leverages and intervals.
// - The integer elimination itself (EliminateFractionFree and
//   SolveTimesDeterminant), for other integer normal systems.
#pragma once

#include <gmpxx.h>

#include <optional>
#include <vector>

#include "exact/exact_moments.h"
#include "exact/ratio.h"

namespace polyreg {

struct LeastSquaresSolution {
  int order = 0;
  int lowestPower = 0;  // 1 for a fit through the origin: the terms x .. x^order
  long long count = 0;
  long long degreesOfFreedom = 0;   // count - (order + 1 - lowestPower), at least 0
  std::vector<Ratio> coefficients;  // of x^0 .. x^order (0 below lowestPower)
  Ratio residualSumOfSquares;       // sum w (y - p(x))^2
  // sum w (y - mean y)^2, the weighted mean; through the origin the
  // uncentred sum w y^2 (the residual of the zero model)
  Ratio totalSumOfSquares;

  // The integer system A d = B of the terms lowestPower .. order, with
  // A[r][c] = xPowerSums[r + c + 2 lowestPower] and
  // B[r] = xyPowerSums[r + lowestPower]: d = scaledCoefficients / determinant,
  // and A^-1 = adjugate / determinant (symmetric, full).
  IntegerMoments moments;
  mpz_class determinant;
  std::vector<mpz_class> scaledCoefficients;  // determinant * d
  std::vector<std::vector<mpz_class>> adjugate;
};

// Nothing when the points do not determine the polynomial (fewer distinct x
// than order + 1, or through the origin fewer distinct nonzero x than order);
// order is 0 .. moments.order (1 .. moments.order through the origin).
std::optional<LeastSquaresSolution> SolveLeastSquares(const IntegerMoments& moments, int order,
                                                      bool intercept = true);

// The entries of sum w v v^T, v = (1, x, .., x^order), and of its inverse
// (through the origin: 0 in row and column 0, the constant held at 0).
Ratio NormalEntry(const LeastSquaresSolution& fit, int row, int column);
Ratio InverseNormalEntry(const LeastSquaresSolution& fit, int row, int column);

// An integer matrix of `size` rows: the symmetric system in the first `size`
// columns, right-hand sides after it.
using IntegerMatrix = std::vector<std::vector<mpz_class>>;

// Fraction-free (Bareiss) elimination of the symmetric positive semi-definite
// system in the first `size` columns to upper triangular form; the columns
// from `identity` on start as the identity (for the adjugate). False at a zero
// pivot (a singular system). The determinant ends in m[size-1][size-1].
bool EliminateFractionFree(IntegerMatrix& m, int size, int identity);

// det * x for the right-hand side in `column` of the triangular system:
// integers, each found by an exact division. Only the entries from `first` on
// are found (the others are left 0).
std::vector<mpz_class> SolveTimesDeterminant(const IntegerMatrix& m, int size, int column,
                                             int first = 0);

}  // namespace polyreg

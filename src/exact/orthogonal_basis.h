// The polynomials orthogonal over the weighted points, found exactly from
// their sums (exact/exact_moments.h): one basis serves every order up to the
// highest, which is how the fits of several orders share the sums.
//
// With t = (x - centre) / scale, pi_0 = 1, pi_1 = t - alpha_0 and
// pi_(j+1) = (t - alpha_j) pi_j - beta_j pi_(j-1); norm_j = sum w pi_j(t)^2 and
// projection_j = sum w y pi_j(t) / norm_j. The fit of order m is
// p_m = sum_(j<=m) projection_j pi_j, its residual sum of squares is
// sum w y^2 - sum_(j<=m) projection_j^2 norm_j, and
// v^T (X^T W X)^-1 v at x is sum_(j<=m) pi_j(t)^2 / norm_j: the variance of
// the fitted value and the leverage of a point, as a sum of positive terms.
// The recurrence evaluates them stably in floating point, which the monomials
// x^k of a badly conditioned set (x far from 0, high order) do not.
//
// How: one fraction-free (Bareiss) elimination of the integer normal matrix
// of the highest order, bordered by the row of the y sums. Its pivots are the
// leading minors D_(j+1) (norm_j = D_(j+1) / D_j), its entries beside the
// diagonal give the recurrence (alpha_j = U_(j,j+1) / D_(j+1) -
// U_(j-1,j) / D_j), its y column the projections (U_(j,y) / D_(j+1)), and its
// corner after each step D_(j+1) times the residual sum of squares of order
// j. Integers and exact divisions only: no rational arithmetic, whose gcds
// cost more than all the rest on numbers of many digits.
//
// A fit through the origin (lowestPower 1) of order m is x q(x), q of order
// m - 1 fitted to y / x with the weights w x^2: the basis is q's, built from
// the same sums shifted (sum w x^(i+2), sum w y x^(i+1), sum w y^2), its
// vectors one term shorter, and every value at x is x times q's, every
// variance x^2 times q's.
#pragma once

#include <gmpxx.h>

#include <optional>
#include <vector>

#include "exact/double_double.h"
#include "exact/exact_moments.h"
#include "exact/ratio.h"

namespace polyreg {

struct OrthogonalBasis {
  int order = 0;        // the highest
  int lowestPower = 0;  // 1 through the origin
  long long count = 0;  // points
  // The elimination, in the sums' integer units (x = X xScale, ...), for the
  // terms j = 0 .. order - lowestPower.
  std::vector<mpz_class> minors;     // D_(j+1), the leading minor of j + 1 rows
  std::vector<mpz_class> beside;     // U_(j,j+1), j < order - lowestPower
  std::vector<mpz_class> projected;  // U_(j,y) = D_j sum W Y pi_j(X)
  std::vector<mpz_class> residual;   // D_(j+1) sum W (Y - P_j(X))^2
  Ratio xScale = {1, 1};
  Ratio yScale = {1, 1};
  Ratio weightScale = {1, 1};
  double centre = 0;          // the weighted mean of x, rounded to a double
  int scaleExponent = 0;      // scale = 2^scaleExponent, near the spread of x
  mpq_class weightSum;        // sum w (through the origin sum w x^2)
  mpq_class weightedSquares;  // sum w y^2
  // sum w (y - weighted mean)^2; through the origin sum w y^2
  mpq_class totalSumOfSquares;
};

// Nothing when the points cannot carry `order` (fewer than order + 1
// distinct x; through the origin fewer than order distinct nonzero x); order
// is 0 .. moments.order (1 .. moments.order through the origin).
std::optional<OrthogonalBasis> OrthogonalBasisOf(const IntegerMoments& moments, int order,
                                                 bool intercept = true);

// The index of the last term of the fit of order m.
inline int LastTerm(const OrthogonalBasis& basis, int m) {
  return m - basis.lowestPower;
}

// The exact residual sum of squares of the fit of order m <= basis.order.
mpq_class ResidualSumOfSquares(const OrthogonalBasis& basis, int m);

// The three-term recurrence of the fit of `order` in t = (x - centre) /
// 2^scaleExponent, exact: alpha_j, beta_j, 1 / norm_j, projection_j.
struct Recurrence {
  int lowestPower = 0;
  double centre = 0;
  int scaleExponent = 0;
  std::vector<Ratio> alpha;
  std::vector<Ratio> beta;
  std::vector<Ratio> inverseNorms;
  std::vector<Ratio> projections;
};
Recurrence RecurrenceOf(const OrthogonalBasis& basis, int order);

// The fit of order m, and v^T (X^T W X)^-1 v, at one point.
struct BasisValue {
  DoubleDouble value;
  DoubleDouble leverage;  // times the point's weight: its leverage h
};

// The recurrence in double-double numbers, each the exact one rounded once,
// for the values at every point in one pass: the same on every processor.
struct FastBasis {
  int lowestPower = 0;
  double centre = 0;
  double inverseScale = 1;  // a power of two
  std::vector<DoubleDouble> alpha;
  std::vector<DoubleDouble> beta;
  std::vector<DoubleDouble> inverseNorms;
  std::vector<DoubleDouble> projections;
};
FastBasis FastBasisOf(const OrthogonalBasis& basis);

// The values of every order 0 .. basis order at x, into `out` (order + 1
// entries): out[m].value = p_m(x), out[m].leverage = sum_(j<=m) pi_j^2/norm_j
// (times x^2 through the origin; both 0 below the lowest power).
void EvaluateAllOrders(const FastBasis& basis, double x, std::vector<BasisValue>& out);

}  // namespace polyreg

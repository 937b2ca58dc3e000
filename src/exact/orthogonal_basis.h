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
// A fit through the origin (lowestPower 1) of order m is x q(x), q of order
// m - 1 fitted to y / x with the weights w x^2: the basis is q's, built from
// the same sums shifted (sum w x^(i+2), sum w y x^(i+1), sum w y^2), its
// vectors one term shorter, and every value at x is x times q's, every
// variance x^2 times q's.
#pragma once

#include <gmpxx.h>

#include <optional>
#include <vector>

#include "exact/exact_moments.h"

namespace polyreg {

struct OrthogonalBasis {
  int order = 0;        // the highest
  int lowestPower = 0;  // 1 through the origin
  long long count = 0;  // points
  mpq_class centre;     // the weighted mean of x, rounded to a double
  mpq_class scale;      // a power of two near the spread of x
  // The terms j = 0 .. order - lowestPower (alpha and beta one fewer).
  std::vector<mpq_class> alpha;
  std::vector<mpq_class> beta;  // beta_0 = 0
  std::vector<mpq_class> norms;
  std::vector<mpq_class> projections;
  std::vector<std::vector<mpq_class>> monomials;  // pi_j's coefficients of t^0 .. t^j
  mpq_class weightSum;                            // sum w (through the origin sum w x^2)
  mpq_class weightedSquares;                      // sum w y^2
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

// t of an exact x.
mpq_class BasisArgument(const OrthogonalBasis& basis, const mpq_class& x);

// The fit of order m, and v^T (X^T W X)^-1 v, at one point.
struct BasisValue {
  long double value = 0;
  long double leverage = 0;  // times the point's weight: its leverage h
};

// The basis in long double, for the values at every point in one pass.
struct FastBasis {
  int lowestPower = 0;
  long double centre = 0;
  long double inverseScale = 0;
  std::vector<long double> alpha;
  std::vector<long double> beta;
  std::vector<long double> inverseNorms;
  std::vector<long double> projections;
};
FastBasis FastBasisOf(const OrthogonalBasis& basis);

// The values of every order 0 .. basis order at x, into `out` (order + 1
// entries): out[m].value = p_m(x), out[m].leverage = sum_(j<=m) pi_j^2/norm_j
// (times x^2 through the origin; both 0 below the lowest power).
void EvaluateAllOrders(const FastBasis& basis, double x, std::vector<BasisValue>& out);

}  // namespace polyreg

// The diagnostics of each point of a fit, one point at a time (a pass over
// the data, so that memory does not grow with the points): the fitted value,
// the residual, the leverage (the diagonal of the hat matrix), the
// standardized and the studentized (deleted) residual and Cook's distance,
// each the nearest double of its exact value (correctly rounded).
//
// With w the point's weight (1/sigma^2, 1 unweighted), h its leverage, e its
// residual, s^2 the variance factor of the error model (RSS / dof, chi^2 / dof
// weighted; 1 with absolute sigmas), p the coefficients fitted and dof their
// degrees of freedom left:
//   standardized r = sqrt(w) e / (s sqrt(1 - h));
//   studentized t = sqrt(w) e / (s_(i) sqrt(1 - h)), s_(i)^2 the variance of
//     the fit without the point, (dof s^2 - w e^2 / (1 - h)) / (dof - 1)
//     (with absolute sigmas the variance is known: t = r);
//   Cook's distance D = r^2 h / (p (1 - h)) = w e^2 h / (p s^2 (1 - h)^2);
//   normalized (weighted fits) sqrt(w) e = e / sigma.
// A value that does not exist is empty: none of the scaled ones without a
// variance (no degrees of freedom) or with s = 0; none with a leverage of
// exactly 1 (the fit passes through the point whatever its y); no studentized
// one with a single degree of freedom or with s_(i) = 0 (the fit without the
// point passes through all the others).
//
// How: the orthogonal basis's recurrence in 127-bit floating point with a
// bound on every error (exact/error_ball.h); where a value's bound does not
// settle its double (an exact zero, a near tie, cancellation beyond some 15
// digits), the point is evaluated again exactly from the fit's integer
// polynomials (exact/fit_polynomials.h) and rounded once.
#pragma once

#include <memory>
#include <optional>

#include "exact/exact_moments.h"
#include "exact/fit_intervals.h"
#include "exact/fit_polynomials.h"
#include "exact/orthogonal_basis.h"

namespace polyreg {

struct PointResidual {
  double fitted = 0;
  double residual = 0;
  double leverage = 0;
  std::optional<double> standardized;
  std::optional<double> studentized;
  std::optional<double> cooksDistance;
  std::optional<double> normalized;  // weighted fits
};

class ResidualDiagnostics {
 public:
  // The fit of polynomials.order, its basis and its error model. `exactOnly`
  // evaluates every point exactly (what the bounded evaluation is checked
  // against).
  ResidualDiagnostics(const OrthogonalBasis& basis, const FitPolynomials& polynomials,
                      const ErrorModel& model, bool exactOnly = false);
  ~ResidualDiagnostics();
  ResidualDiagnostics(const ResidualDiagnostics&) = delete;
  ResidualDiagnostics& operator=(const ResidualDiagnostics&) = delete;

  // The point x / xDivisor, y (with its sigma in a weighted fit). Not for two
  // threads at once: the working numbers are the object's.
  PointResidual Of(const DecimalNumber& x, const DecimalNumber& y,
                   const std::optional<DecimalNumber>& sigma, long long xDivisor = 1) const;

  // The point of exact rationals x, y (and sigma), which need not be decimals.
  PointResidual Of(const mpq_class& x, const mpq_class& y, const mpq_class* sigma) const;

  // The points evaluated exactly so far (their bounds left a value in doubt).
  long long ExactPoints() const;

  // The coefficients fitted, p.
  int Parameters() const;

 private:
  struct Bounded;
  struct Exact;
  std::unique_ptr<Bounded> bounded_;
  std::unique_ptr<Exact> exact_;
};

}  // namespace polyreg

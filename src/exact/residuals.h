// The diagnostics of each point of a fit, one point at a time (a pass over
// the data, so that memory does not grow with the points): the fitted value,
// the residual, the leverage (the diagonal of the hat matrix), the
// standardized and the studentized (deleted) residual and Cook's distance,
// each computed in 60-digit arithmetic from the point's exact decimals and the
// exact fit (its orthogonal basis) and rounded once.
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
// variance (no degrees of freedom) or with s = 0; none with a leverage of 1
// (the fit passes through the point whatever its y); no studentized one with
// a single degree of freedom.
#pragma once

#include <memory>
#include <optional>

#include "exact/exact_moments.h"
#include "exact/fit_intervals.h"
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
  ResidualDiagnostics(const OrthogonalBasis& basis, int order, const ErrorModel& model);
  ~ResidualDiagnostics();
  ResidualDiagnostics(const ResidualDiagnostics&) = delete;
  ResidualDiagnostics& operator=(const ResidualDiagnostics&) = delete;

  // The point x, y (with its sigma in a weighted fit). Not for two threads at
  // once: the working numbers are the object's.
  PointResidual Of(const DecimalNumber& x, const DecimalNumber& y,
                   const std::optional<DecimalNumber>& sigma) const;

  // The coefficients fitted, p.
  int Parameters() const;

 private:
  struct Basis;
  std::unique_ptr<Basis> basis_;
};

}  // namespace polyreg

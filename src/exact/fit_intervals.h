// The uncertainty of a fit and of the values read from it: the covariance of
// the coefficients, the standard error of the fitted value at x, and the
// confidence interval of the mean and the prediction interval of a new
// observation there, from Student's t with the fit's degrees of freedom
// (Boost.Math's quantiles, not hand-written ones).
//
// The two conventions of a weighted fit (w = 1/sigma^2):
// - scaled (the default): the sigmas are relative; the covariance is
//   (X^T W X)^-1 times the reduced chi-square chi^2 / dof, the quantiles are
//   Student's t with dof degrees of freedom (an unweighted fit is this with
//   every sigma 1);
// - absolute (--absolute-sigma): the sigmas are the known standard
//   uncertainties; the covariance is (X^T W X)^-1 itself and the quantiles
//   are the normal distribution's.
// A new observation at x has the variance factor * (newObservation + h(x)),
// newObservation the 1/w of a new point: 1 for an unweighted fit, the square
// of the sigma of a new observation for a weighted one. A weighted fit whose
// new observation's sigma is not known has no prediction error, interval or
// band (the points' sigmas say nothing of a point to come).
//
// Values at x come from the exact polynomials of the fit
// (exact/fit_polynomials.h): the value and its standard errors are the exact
// ones correctly rounded; the ends of an interval, p(x) -+ t se with t
// irrational, are computed in 60 digits from them, and so correctly rounded
// unless the exact end lies within 10^-45 of a halfway point between doubles.
#pragma once

#include <gmpxx.h>

#include <optional>
#include <utility>
#include <vector>

#include "exact/fit_polynomials.h"
#include "exact/least_squares.h"
#include "exact/orthogonal_basis.h"

namespace polyreg {

struct ErrorModel {
  bool absoluteSigma = false;
  long long degreesOfFreedom = 0;
  mpq_class chiSquare;                          // sum w (y - p(x))^2
  std::optional<mpq_class> factor;              // of (X^T W X)^-1; none scaled with 0 dof
  std::optional<mpq_class> newObservation = 1;  // 1/w of a new observation, if known
};

ErrorModel ErrorModelOf(const OrthogonalBasis& basis, int order, bool absoluteSigma,
                        const std::optional<mpq_class>& newObservation);

// chi^2 / dof, none with 0 degrees of freedom.
std::optional<double> ReducedChiSquare(const ErrorModel& model);

// The two-sided critical value at `level` (0 < level < 1): Student's t with
// the degrees of freedom, or the normal's with absolute sigmas; none scaled
// with 0 degrees of freedom. Faithful: the 60-digit quantile rounded once.
std::optional<double> CriticalValue(const ErrorModel& model, double level);

using Interval = std::pair<double, double>;

struct ValueAt {
  double x = 0;                           // the nearest double of the exact x
  double value = 0;                       // p(x), the exact value rounded once
  std::optional<double> standardError;    // of p(x)
  std::optional<double> predictionError;  // of a new observation at x
  std::optional<Interval> confidence;     // of the mean at x
  std::optional<Interval> prediction;     // of a new observation at x
};

ValueAt ValueWithUncertainty(const FitPolynomials& fit, const ErrorModel& model, const mpq_class& x,
                             double level);

// The covariance of the coefficients of x^0 .. x^order, each entry rounded
// once; empty when the model has no factor.
std::vector<std::vector<double>> CoefficientCovariance(const LeastSquaresSolution& fit,
                                                       const ErrorModel& model);
// Their standard errors (the roots of its diagonal); none without a factor.
std::vector<std::optional<double>> CoefficientErrors(const LeastSquaresSolution& fit,
                                                     const ErrorModel& model);

// The bands over [from, to] at `samples` evenly spaced x (at least 2); the
// prediction band empty without a new observation's variance.
struct Bands {
  std::vector<double> x;
  std::vector<double> confidenceLow, confidenceHigh;
  std::vector<double> predictionLow, predictionHigh;
};
// None when the model has no intervals (0 degrees of freedom, scaled).
std::optional<Bands> BandsOf(const FitPolynomials& fit, const ErrorModel& model, double level,
                             double from, double to, int samples);

}  // namespace polyreg

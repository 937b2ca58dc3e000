// How significant a fit and its coefficients are: Student's t of each
// coefficient with its two-sided p-value, and the F test of the fit against
// the model without its non-constant terms (the constant model; the zero
// model for a fit through the origin).
//
// What it offers:
// - SignificanceOf(fit, model, totalSumOfSquares): every value of one fit;
//   t and F are exact rationals (t^2 = b^2 / (factor (X^T W X)^-1_kk)) whose
//   roots and quotients are correctly rounded once;
// - StudentTail, FisherTail: the tail probabilities from an exact statistic,
//   in 60-digit arithmetic (Boost.Math's incomplete beta and gamma functions
//   over MPFR, MPFR's erfc), so that a p-value is right to far more than the
//   17 digits of its double however small it is: nothing is cut off at
//   machine epsilon, and only a p-value below the smallest subnormal double
//   (about 4.9e-324) rounds to 0. No long double: the same on every CPU.
//
// With --absolute-sigma (model.absoluteSigma) the variance is known: t is
// referred to the normal distribution and F, the drop in chi^2 over its
// terms, to chi^2 of those terms over their number (F with infinite
// denominator degrees of freedom).
#pragma once

#include <gmpxx.h>

#include <optional>
#include <vector>

#include "exact/fit_intervals.h"
#include "exact/least_squares.h"

namespace polyreg {

struct Significance {
  std::vector<std::optional<double>> tValues;  // of x^0 .. x^order
  std::vector<std::optional<double>> pValues;  // P(|T| >= |t|)
  std::optional<double> fStatistic;
  std::optional<double> fPValue;  // P(F >= f)
  long long fNumeratorDegrees = 0;
  std::optional<long long> fDenominatorDegrees;  // none: infinite (absolute sigmas)
};

// A t exists where the standard error does and is not 0. The F test drops
// the terms x^1 .. x^order (the model left is the constant, whose residual is
// fit.totalSumOfSquares); it exists for order > 0 where the residual is not 0
// and there are degrees of freedom (or absolute sigmas).
Significance SignificanceOf(const LeastSquaresSolution& fit, const ErrorModel& model);

// P(|T| >= sqrt(tSquare)) for Student's T with `degrees` degrees of freedom
// (none: the normal distribution), correctly rounded but for the last bit or
// so of a 60-digit evaluation.
double StudentTail(const mpq_class& tSquare, std::optional<long long> degrees);
double StudentTail(const Ratio& tSquare, std::optional<long long> degrees);

// P(F >= f) for Fisher's F on `numerator` and `denominator` degrees of
// freedom (none: infinite, chi^2 of `numerator` degrees over `numerator`).
double FisherTail(const mpq_class& f, long long numerator, std::optional<long long> denominator);

}  // namespace polyreg

// A command Y under a fit: the value the screen shows, computed in single
// precision, beside the polynomials it stands for, each evaluated exactly.
#pragma once

#include <optional>
#include <span>

#include "report/fit_analysis.h"

namespace polyreg {

struct Evaluation {
  double x = 0;  // as stored: a single
  double y = 0;  // as shown: a single
  // The polynomial of the screen's coefficients at x, and that of the exact
  // least-squares solution, each exact and then correctly rounded; empty where
  // there is none (or it is not finite).
  std::optional<double> polynomialY;
  std::optional<double> referenceY;
  // -log10(|y - r| / |r|) against the exact value r of the reference, at most
  // 17, as for the coefficients; empty where r is 0.
  std::optional<double> trustedDigits;
};

// The evaluation at x that showed y, under the fit of `analysis` and the
// screen's `coefficients` (of x^0 .. x^order).
Evaluation Evaluate(const FitAnalysis& analysis, std::span<const double> coefficients, double x,
                    double y);

}  // namespace polyreg

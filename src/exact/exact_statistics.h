// The statistics of an exact least-squares fit (exact/least_squares.h), each
// the exact value rounded once to a double; a value that does not exist is
// empty, never a number.
//
// What it offers: FitStatistics (coefficients, their standard errors, the
// residual sum of squares, the residual standard deviation, R², adjusted R²,
// the degrees of freedom).
#pragma once

#include <optional>
#include <vector>

#include "exact/least_squares.h"
#include "exact/ratio.h"

namespace polyreg {

struct FitStatistics {
  int order = 0;
  long long count = 0;
  long long degreesOfFreedom = 0;
  std::vector<double> coefficients;                   // of x^0 .. x^order
  std::vector<std::optional<double>> standardErrors;  // none with 0 degrees of freedom
  double residualSumOfSquares = 0;
  std::optional<double> residualStandardDeviation;  // none with 0 degrees of freedom
  std::optional<double> rSquared;                   // none for a constant y
  std::optional<double> adjustedRSquared;           // none for a constant y or 0 degrees
};

FitStatistics StatisticsOf(const LeastSquaresSolution& fit);

}  // namespace polyreg

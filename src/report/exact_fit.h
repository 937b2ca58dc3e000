// The exact least-squares polynomial of a set of points, in rational
// arithmetic: independent of the screen's algorithm and free of rounding.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "exact/ratio.h"
#include "report/fit_analysis.h"

namespace polyreg {

struct ExactFit {
  std::vector<Ratio> coefficients;  // of x^0 .. x^order
  std::vector<Ratio> residuals;     // y - p(x) at each point, in order
  Ratio residualSumOfSquares;
  Ratio totalSumOfSquares;             // sum of (y - mean y)^2
  std::vector<Ratio> inverseDiagonal;  // of (X^T X)^-1
  Ratio conditionNumber;               // ||X^T X||_1 * ||(X^T X)^-1||_1
};

// The solution of the normal equations of `points` (at least one) at `order`
// (0 or more); nothing when the points do not determine the polynomial (fewer
// distinct x than order + 1). The doubles are scaled by a common power of two
// into integers, and the integer system is solved by fraction-free
// elimination.
std::optional<ExactFit> SolveExactly(std::span<const DataPoint> points, int order);

}  // namespace polyreg

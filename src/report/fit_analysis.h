// How far a fit on the screen can be trusted: the exact least-squares solution
// of the same stored points and order, the trusted digits of each coefficient
// the screen shows, and the statistics of the fit. Plain values, computed from
// the stored points, the order and the screen's coefficients.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "exact/data_point.h"
#include "exact/ratio.h"

namespace polyreg {

// Every value is a double rounded from the exact one; an entry is empty where
// it does not exist (or is not finite). For an order below 0 the lists are
// empty and every statistic empty.
struct FitAnalysis {
  int order = 0;
  int distinctX = 0;
  // The points determine the polynomial: at least order + 1 distinct x.
  bool determined = false;
  std::optional<int> degreesOfFreedom;  // points - (order + 1)
  // Per coefficient, of x^0 .. x^order:
  std::vector<std::optional<double>> referenceCoefficients;  // correctly rounded
  std::vector<std::optional<double>> trustedDigits;          // -log10(|c - r| / |r|), at most 17
  std::vector<std::optional<double>> standardErrors;
  // Per point, in order: y - p(x) of the reference polynomial.
  std::vector<std::optional<double>> residuals;
  std::optional<double> residualSumOfSquares;
  std::optional<double> residualStandardDeviation;
  std::optional<double> rSquared;
  std::optional<double> adjustedRSquared;
  std::optional<double> conditionNumber;  // of X^T X in the 1-norm
  std::vector<std::string> warnings;      // plain sentences
  // The exact solution itself, of x^0 .. x^order, for the evaluations made
  // under the fit; empty where the points do not determine it.
  std::vector<Ratio> exactCoefficients;
};

inline constexpr double kMostTrustedDigits = 17;
inline constexpr double kFewTrustedDigits = 6;  // fewer are warned of
inline constexpr int kPrintedDigits = 16;       // of a coefficient on the screen

// How many digits of `value` agree with `exact`: -log10(|value - exact| /
// |exact|), at most kMostTrustedDigits; nothing where exact is 0 or value is
// not finite.
std::optional<double> TrustedDigits(double value, const Ratio& exact);

// `screenCoefficients` holds the screen's coefficients of x^0 .. x^order, or
// nothing when the screen's fit ended before its table.
FitAnalysis AnalyseFit(std::span<const DataPoint> points, int order,
                       std::span<const double> screenCoefficients);

}  // namespace polyreg

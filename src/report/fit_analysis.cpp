#include "report/fit_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "report/exact_fit.h"

namespace polyreg {
namespace {

std::optional<double> Finite(double value) {
  if (!std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::string Decimal(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

int CountDistinctX(std::span<const DataPoint> points) {
  std::set<double> xs;
  for (const DataPoint& point : points) {
    xs.insert(point.x == 0 ? 0.0 : point.x);  // -0 and 0 are one x
  }
  return static_cast<int>(xs.size());
}

void AddStatistics(FitAnalysis& analysis, const ExactFit& exact,
                   std::span<const DataPoint> points) {
  const int dof = *analysis.degreesOfFreedom;
  const Ratio& rss = exact.residualSumOfSquares;
  const Ratio& total = exact.totalSumOfSquares;
  const Ratio one = RatioOf(mpz_class(1));
  analysis.residualSumOfSquares = Finite(NearestDouble(rss));
  if (Sign(total) != 0) {
    analysis.rSquared = NearestDouble(one - rss / total);
  }
  analysis.conditionNumber = Finite(NearestDouble(exact.conditionNumber));
  for (const Ratio& residual : exact.residuals) {
    analysis.residuals.push_back(Finite(NearestDouble(residual)));
  }
  if (dof <= 0) {
    return;
  }
  const Ratio variance = rss / RatioOf(mpz_class(dof));
  analysis.residualStandardDeviation = Finite(FaithfulSqrt(variance));
  for (std::size_t k = 0; k < exact.inverseDiagonal.size(); ++k) {
    analysis.standardErrors[k] = Finite(FaithfulSqrt(variance * exact.inverseDiagonal[k]));
  }
  if (Sign(total) != 0) {
    const Ratio pointsLessOne = RatioOf(mpz_class(static_cast<long>(points.size()) - 1));
    analysis.adjustedRSquared = NearestDouble(one - variance / (total / pointsLessOne));
  }
}

// "coefficient 3 (2.4 digits)" first, then "5 (0.8)": the trusted digits
// rounded down to a tenth; an error as large as the value itself leaves no
// digit to count.
std::string KeptDigits(std::size_t k, double digits, bool first) {
  // Rounding down never overstates: 2.49 shows as 2.4, while 0.05 and negative counts show as
  // "none".
  const double tenths = std::floor(digits * 10) / 10;
  const std::string kept =
      tenths > 0 ? Decimal("%.1f", tenths) + (first ? " digits" : "") : std::string("none");
  return (first ? "coefficient " : "") + std::to_string(k) + " (" + kept + ")";
}

// "3 of the 11 coefficients", "all 4 coefficients", "the only coefficient".
std::string WhichOf(std::size_t count, std::size_t all) {
  if (count < all) {
    return std::to_string(count) + " of the " + std::to_string(all) + " coefficients";
  }
  return all == 1 ? std::string("the only coefficient")
                  : "all " + std::to_string(all) + " coefficients";
}

// One sentence for the coefficients of the screen that keep fewer than
// kFewTrustedDigits of the digits it prints. The condition number is only its
// context: a large one often leaves the screen's digits intact.
void WarnOfLostDigits(FitAnalysis& analysis) {
  std::vector<std::string> few;
  for (std::size_t k = 0; k < analysis.trustedDigits.size(); ++k) {
    const std::optional<double> digits = analysis.trustedDigits[k];
    // An empty entry, such as that of an exactly zero coefficient, has no digit count and is not
    // reported.
    if (digits && *digits < kFewTrustedDigits) {
      few.push_back(KeptDigits(k, *digits, few.empty()));
    }
  }
  if (few.empty()) {
    return;
  }
  const std::size_t all = analysis.trustedDigits.size();
  const bool one = few.size() == 1;
  std::string sentence = WhichOf(few.size(), all);
  sentence += std::string(one ? " keeps" : " keep") + " fewer than " +
              Decimal("%.0f", kFewTrustedDigits) + " of " + (one ? "its " : "their ") +
              std::to_string(kPrintedDigits) + " printed digits: ";
  for (std::size_t i = 0; i < few.size(); ++i) {
    sentence += (i == 0 ? "" : ", ") + few[i];
  }
  // Left out of the sentence when the number was too large for a double.
  if (analysis.conditionNumber) {
    sentence += "; the condition number of the normal matrix is " +
                Decimal("%.2g", *analysis.conditionNumber);
  }
  analysis.warnings.push_back(sentence);
}

void AddWarnings(FitAnalysis& analysis) {
  const int order = analysis.order;
  if (!analysis.determined) {
    analysis.warnings.push_back("the points cannot determine a polynomial of order " +
                                std::to_string(order) + ": that needs " +
                                std::to_string(order + 1) + " different x values, and they have " +
                                std::to_string(analysis.distinctX));
    // Without an exact fit there are no trusted digits to warn about.
    return;
  }
  if (analysis.degreesOfFreedom == 0) {
    analysis.warnings.push_back(
        "the polynomial passes through every point: no degrees of freedom are left, so the "
        "standard errors and the residual standard deviation cannot be estimated");
  }
  WarnOfLostDigits(analysis);
}

}  // namespace

std::optional<double> TrustedDigits(double value, const Ratio& exact) {
  if (Sign(exact) == 0 || !std::isfinite(value)) {
    return std::nullopt;
  }
  const Ratio error = Abs((RatioOf(value) - exact) / exact);
  if (Sign(error) == 0) {
    return kMostTrustedDigits;
  }
  return std::min(kMostTrustedDigits, -FaithfulLog10(error));
}

FitAnalysis AnalyseFit(std::span<const DataPoint> points, int order,
                       std::span<const double> screenCoefficients) {
  FitAnalysis analysis;
  analysis.order = order;
  analysis.distinctX = CountDistinctX(points);
  if (order < 0) {
    return analysis;
  }
  const std::size_t size = static_cast<std::size_t>(order) + 1;
  analysis.degreesOfFreedom = static_cast<int>(points.size()) - order - 1;
  analysis.referenceCoefficients.assign(size, std::nullopt);
  analysis.trustedDigits.assign(size, std::nullopt);
  analysis.standardErrors.assign(size, std::nullopt);
  const std::optional<ExactFit> exact =
      analysis.distinctX >= order + 1 ? SolveExactly(points, order) : std::nullopt;
  analysis.determined = exact.has_value();
  if (exact) {
    for (std::size_t k = 0; k < size; ++k) {
      analysis.referenceCoefficients[k] = Finite(NearestDouble(exact->coefficients[k]));
      if (k < screenCoefficients.size()) {
        analysis.trustedDigits[k] = TrustedDigits(screenCoefficients[k], exact->coefficients[k]);
      }
    }
    analysis.exactCoefficients = exact->coefficients;
    AddStatistics(analysis, *exact, points);
  }
  AddWarnings(analysis);
  return analysis;
}

}  // namespace polyreg

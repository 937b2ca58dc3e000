// The report's reference computation on data whose exact least-squares
// solution is known: by construction, solved by hand, or computed
// independently in exact fractions (tests/exact/exact_reference.py).
#include "report/fit_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "exact/ratio.h"
#include "support/test_machine.h"
#include "support/workflow_points.h"
#include "workflow/routines.h"

namespace polyreg {
namespace {

using Values = std::vector<std::optional<double>>;

std::vector<DataPoint> Points(const std::vector<double>& xs, double (*f)(double)) {
  std::vector<DataPoint> points;
  for (const double x : xs) {
    points.push_back({x, f(x)});
  }
  return points;
}

// The screen's coefficients for the points, from the workflow's own fit.
std::vector<double> ScreenFit(const std::vector<DataPoint>& points, int order) {
  testing::TestMachine pc;
  WorkflowState state = testing::StateWithPoints(points, order);
  FitPolynomial(pc.services, state);
  std::vector<double> coefficients;
  for (int k = 0; k <= order; ++k) {
    coefficients.push_back(state.NormalMatrix[k][state.RhsColumn]);
  }
  return coefficients;
}

TEST(Ratio, RoundsOnceToNearestEven) {
  const auto round = [](long num, long den, long exponent) {
    return NearestDouble(Scaled({mpz_class(num), mpz_class(den)}, exponent));
  };
  const double tiny = std::numeric_limits<double>::denorm_min();
  EXPECT_EQ(round(1, 3, 0), 1.0 / 3);
  EXPECT_EQ(round(-1, 10, 0), -0.1);
  EXPECT_EQ(round((1L << 53) + 1, 1, 0), 0x1p53);  // a tie, to the even neighbour
  EXPECT_EQ(round((1L << 53) + 3, 1, 0), 0x1p53 + 4);
  EXPECT_EQ(round(1, 2, -1074), 0.0);  // half the smallest subnormal: a tie, to 0
  EXPECT_EQ(round(3, 2, -1074), 2 * tiny);
  EXPECT_EQ(round(7, 10, -1072), 3 * tiny);
  EXPECT_EQ(round(1, 1, 1024), INFINITY);
  EXPECT_EQ(round((1L << 53) - 1, 1, 971), std::numeric_limits<double>::max());
  EXPECT_EQ(NearestDouble(RatioOf(0.1) * RatioOf(3.0)), 0.30000000000000004);
}

// Small integers solved by hand: the line through (1, 2), (2, 4), (3, 7) is
// y = -2/3 + 5/2 x with residuals 1/6, -1/3, 1/6.
TEST(FitAnalysis, SmallSetSolvedByHand) {
  const std::vector<DataPoint> points = {{1, 2}, {2, 4}, {3, 7}};
  const FitAnalysis a = AnalyseFit(points, 1, std::vector<double>{-2.0 / 3, 2.5});
  EXPECT_EQ(a.referenceCoefficients, (Values{-2.0 / 3, 2.5}));
  // -2/3 is not a double: its nearest one is 5.55e-17 off, relatively.
  EXPECT_NEAR(a.trustedDigits[0].value_or(0), 16.2556, 1e-4);
  EXPECT_EQ(a.trustedDigits[1], 17);
  EXPECT_EQ(a.residuals, (Values{1.0 / 6, -1.0 / 3, 1.0 / 6}));
  EXPECT_EQ(a.residualSumOfSquares, 1.0 / 6);
  EXPECT_EQ(a.degreesOfFreedom, 1);
  EXPECT_EQ(a.rSquared, 75.0 / 76);
  EXPECT_EQ(a.adjustedRSquared, 37.0 / 38);
  EXPECT_EQ(a.conditionNumber, 200.0 / 3);  // ||[3 6; 6 14]||_1 * ||its inverse||_1
  ASSERT_EQ(a.standardErrors.size(), 2U);
  EXPECT_DOUBLE_EQ(*a.standardErrors[0], std::sqrt(7.0 / 18));
  EXPECT_DOUBLE_EQ(*a.standardErrors[1], std::sqrt(1.0 / 12));
  EXPECT_DOUBLE_EQ(*a.residualStandardDeviation, std::sqrt(1.0 / 6));
  EXPECT_TRUE(a.warnings.empty());
}

// Points exactly on y = 3 - 2x + x^2/2 - x^3/8 at binary fractions: the exact
// solution is the polynomial itself, also when fitted with a higher order
// (its x^4 coefficient is 0, which has no trusted digits).
TEST(FitAnalysis, PointsOnAPolynomial) {
  const std::vector<DataPoint> points = Points({-1.5, -0.75, 0, 0.5, 1.25, 2, 3.5}, [](double x) {
    return 3 - 2 * x + x * x / 2 - x * x * x / 8;
  });
  const FitAnalysis cubic = AnalyseFit(points, 3, std::vector<double>{3, -2, 0.5, -0.125});
  EXPECT_EQ(cubic.referenceCoefficients, (Values{3, -2, 0.5, -0.125}));
  EXPECT_EQ(cubic.trustedDigits, (Values{17, 17, 17, 17}));
  EXPECT_EQ(cubic.residualSumOfSquares, 0);
  EXPECT_EQ(cubic.rSquared, 1);
  EXPECT_EQ(cubic.standardErrors, (Values{0, 0, 0, 0}));
  const FitAnalysis quartic = AnalyseFit(points, 4, ScreenFit(points, 4));
  EXPECT_EQ(quartic.referenceCoefficients, (Values{3, -2, 0.5, -0.125, 0}));
  EXPECT_EQ(quartic.trustedDigits[4], std::nullopt);
  EXPECT_EQ(quartic.degreesOfFreedom, 2);
}

// 21 points x = 0..20 near 1 + x + ... + x^5, with residuals of up to 500000
// (tests/exact/exact_reference.py): the reference to 13 digits, and the
// trusted digits of the screen's coefficients, which lose about half their
// digits here, within 0.1 of their actual error.
TEST(FitAnalysis, DegreeFiveOnTwentyOnePoints) {
  const std::vector<double> y = {-499999, 200006,  -199937, 500364,  101365,  -296094, 409331,
                                 19608,   -362551, 366430,  11111,   -322844, 471453,  202234,
                                 1079195, 913616,  818481,  1908598, 2000719, 2213660, 3668421};
  std::vector<DataPoint> points;
  for (int x = 0; x <= 20; ++x) {
    points.push_back({static_cast<double>(x), y[static_cast<std::size_t>(x)]});
  }
  const std::vector<double> reference = {-461011.90014333493, 603391.4207696104,
                                         -181519.31539600526, 21331.928516451466,
                                         -1079.355571202253,  20.789908570363544};
  const std::vector<double> errors = {316493.42120446946, 347553.52532009635, 114600.23715181177,
                                      14921.683272270006, 830.1789154946777,  16.517048749884996};
  const std::vector<double> screen = ScreenFit(points, 5);
  const FitAnalysis a = AnalyseFit(points, 5, screen);
  const auto expectClose = [](std::optional<double> actual, double expected) {
    ASSERT_TRUE(actual);
    EXPECT_NEAR(*actual, expected, std::abs(expected) * 1e-13);
  };
  for (std::size_t k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    expectClose(a.referenceCoefficients[k], reference[k]);
    expectClose(a.standardErrors[k], errors[k]);
    const long double actual =
        -std::log10(std::abs(static_cast<long double>(screen[k]) - reference[k]) /
                    std::abs(static_cast<long double>(reference[k])));
    ASSERT_TRUE(a.trustedDigits[k]);
    EXPECT_NEAR(*a.trustedDigits[k], static_cast<double>(actual), 0.1);
    EXPECT_LT(*a.trustedDigits[k], 14);
  }
  expectClose(a.residualSumOfSquares, 1806682380750.223);
  expectClose(a.residualStandardDeviation, 347052.5782212471);
  expectClose(a.rSquared, 0.9173174261864303);
  expectClose(a.adjustedRSquared, 0.8897565682485737);
  EXPECT_EQ(a.degreesOfFreedom, 15);
}

struct EdgeCase {
  std::vector<DataPoint> points;
  int order;
  std::vector<std::string> warnings;
  std::optional<int> degreesOfFreedom;
  bool determined;
};

TEST(FitAnalysis, EdgesAndWarnings) {
  const EdgeCase cases[] = {
      {{{1, 1}, {1, 2}, {-0.0, 3}, {0, 4}},
       2,
       {"the points cannot determine a polynomial of order 2: that needs 3 different x "
        "values, and they have 2"},
       1,
       false},
      {{{1, 1}, {2, 2}}, -1, {}, std::nullopt, false},
      {{{1, 1}, {2, 5}},
       1,
       {"the polynomial passes through every point: no degrees of freedom are left, so the "
        "standard errors and the residual standard deviation cannot be estimated"},
       0,
       true},
      {{},
       0,
       {"the points cannot determine a polynomial of order 0: that needs 1 different x "
        "values, and they have 0"},
       -1,
       false},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.order);
    const FitAnalysis a = AnalyseFit(c.points, c.order, {});
    EXPECT_EQ(a.warnings, c.warnings);
    EXPECT_EQ(a.degreesOfFreedom, c.degreesOfFreedom);
    EXPECT_EQ(a.determined, c.determined);
    const std::size_t size = c.order < 0 ? 0 : static_cast<std::size_t>(c.order) + 1;
    EXPECT_EQ(a.referenceCoefficients.size(), size);
    EXPECT_EQ(a.standardErrors, Values(size));
    EXPECT_EQ(a.residualStandardDeviation, std::nullopt);
    if (!c.determined) {
      EXPECT_EQ(a.referenceCoefficients, Values(size));
      EXPECT_EQ(a.rSquared, std::nullopt);
      EXPECT_EQ(a.conditionNumber, std::nullopt);
    }
  }
}

// The warning counts the screen's lost digits, not the condition number: a
// cooling curve at order 3 and points near 1e-5 have condition numbers far
// beyond 1e13, yet their coefficients keep 12 digits and more; order 10 on
// x = 0..20 and a cubic far from the origin lose most of them.
TEST(FitAnalysis, WarnsOfLostDigitsNotOfTheConditionNumber) {
  struct Case {
    const char* name;
    std::vector<DataPoint> points;
    int order;
    std::vector<std::string> warnings;
  };
  std::vector<double> cooling;
  for (int t = 0; t <= 585; t += 45) {
    cooling.push_back(t);
  }
  const Case cases[] = {
      {"cooling curve",
       Points(cooling, [](double t) { return 20 + 70 * std::exp(-t / 200); }),
       3,
       {}},
      {"x near 1e-5",
       Points({1.0e-5, 1.1e-5, 1.2e-5, 1.3e-5, 1.4e-5, 1.5e-5},
              [](double x) { return 1 + 2e5 * x + 3e9 * x * x; }),
       2,
       {}},
      {"order 10 on 0..20",
       Points({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
              [](double x) { return std::cos(x / 3) * 100; }),
       10,
       {"10 of the 11 coefficients keep fewer than 6 of their 16 printed digits: coefficient 1 "
        "(0.4 digits), 2 (5.0), 3 (1.7), 4 (3.8), 5 (2.3), 6 (2.9), 7 (2.9), 8 (3.3), 9 (3.5), "
        "10 (3.5); the condition number of the normal matrix is 2.5e+28"}},
      {"cubic far from 0",
       Points({10000, 10001, 10002, 10003, 10004, 10005, 10006, 10007, 10008, 10009, 10010},
              [](double x) { return 1 + x / 1000 + std::sin(x); }),
       3,
       {"all 4 coefficients keep fewer than 6 of their 16 printed digits: coefficient 0 (none), "
        "1 (none), 2 (none), 3 (none); the condition number of the normal matrix is 1.8e+45"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FitAnalysis a = AnalyseFit(c.points, c.order, ScreenFit(c.points, c.order));
    ASSERT_TRUE(a.conditionNumber);
    EXPECT_GT(*a.conditionNumber, 1e13);
    EXPECT_EQ(a.warnings, c.warnings);
  }
}

// The sentence counts the coefficients in the forms of English.
TEST(FitAnalysis, LostDigitsSentence) {
  const std::vector<DataPoint> line = {{1, 2}, {2, 4}, {3, 7}};
  EXPECT_EQ(AnalyseFit(line, 1, std::vector<double>{-2.0 / 3, 2.5001}).warnings,
            std::vector<std::string>{
                "1 of the 2 coefficients keeps fewer than 6 of its 16 printed digits: coefficient "
                "1 (4.3 digits); the condition number of the normal matrix is 67"});
  EXPECT_EQ(AnalyseFit(line, 0, std::vector<double>{4.3}).warnings,  // 13/3
            std::vector<std::string>{
                "the only coefficient keeps fewer than 6 of its 16 printed digits: coefficient 0 "
                "(2.1 digits); the condition number of the normal matrix is 1"});
}

}  // namespace
}  // namespace polyreg

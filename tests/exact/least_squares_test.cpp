// The exact sums, the rational solve and the statistics, on data whose exact
// answer is known by construction or by hand.
#include "exact/least_squares.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "exact/exact_moments.h"
#include "exact/exact_statistics.h"
#include "support/decimal_text.h"

namespace polyreg {
namespace {

using testing::DecimalOfText;

using TextPoints = std::vector<std::pair<std::string, std::string>>;

IntegerMoments MomentsOf(const TextPoints& points, int order) {
  MomentAccumulator sums(order);
  std::deque<std::string> store;
  for (const auto& [x, y] : points) {
    sums.Add(DecimalOfText(x, store), DecimalOfText(y, store));
  }
  return sums.Moments();
}

Ratio Q(long num, long den) {
  return {num, den};
}

void ExpectExact(const std::vector<Ratio>& actual, const std::vector<Ratio>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t k = 0; k < actual.size(); ++k) {
    EXPECT_EQ(Compare(actual[k], expected[k]), 0) << "coefficient " << k;
  }
}

TEST(LeastSquares, ExactPolynomialInMixedNotationsIsRecoveredExactly) {
  // y = 3 - 2x + x^2/2 at x written with different numbers of decimals and
  // exponents, negative, zero and repeated points among them.
  const TextPoints points = {
      {"0", "3"},        {"-1", "5.5"},    {"1.50", "1.125"}, {"2.5e-1", "2.53125"},
      {"-3E2", "45603"}, {"0.1", "2.805"}, {"0.1", "2.8050"}, {"4", "3.000e0"}};
  const auto fit = SolveLeastSquares(MomentsOf(points, 2), 2);
  ASSERT_TRUE(fit);
  ExpectExact(fit->coefficients, {Q(3, 1), Q(-2, 1), Q(1, 2)});
  EXPECT_EQ(Sign(fit->residualSumOfSquares), 0);
  EXPECT_EQ(fit->degreesOfFreedom, 5);
}

TEST(LeastSquares, TenthsAreExactTenths) {
  TextPoints points;
  for (int i = 0; i <= 10; ++i) {
    points.push_back(
        {i < 10 ? "0." + std::to_string(i) : "1.0", std::to_string(1 + 2 * i) + "e-1"});
  }
  const auto fit = SolveLeastSquares(MomentsOf(points, 1), 1);
  ASSERT_TRUE(fit);
  ExpectExact(fit->coefficients, {Q(1, 10), Q(2, 1)});
  EXPECT_EQ(Sign(fit->residualSumOfSquares), 0);
}

TEST(LeastSquares, LineWithScatterMatchesTheHandSolution) {
  const TextPoints points = {{"0", "1"}, {"1", "3"}, {"2", "2"}, {"3", "5"}};
  const auto fit = SolveLeastSquares(MomentsOf(points, 3), 1);  // moments for more than the order
  ASSERT_TRUE(fit);
  ExpectExact(fit->coefficients, {Q(11, 10), Q(11, 10)});
  EXPECT_EQ(Compare(fit->residualSumOfSquares, Q(27, 10)), 0);
  EXPECT_EQ(Compare(fit->totalSumOfSquares, Q(35, 4)), 0);
  // (X^T X)^-1 of x = 0..3: [[7/10, -3/10], [-3/10, 1/5]].
  EXPECT_EQ(Compare(InverseNormalEntry(*fit, 0, 0), Q(7, 10)), 0);
  EXPECT_EQ(Compare(InverseNormalEntry(*fit, 0, 1), Q(-3, 10)), 0);
  EXPECT_EQ(Compare(InverseNormalEntry(*fit, 1, 1), Q(1, 5)), 0);
  EXPECT_EQ(Compare(NormalEntry(*fit, 1, 1), Q(14, 1)), 0);

  const FitStatistics statistics = StatisticsOf(*fit);
  EXPECT_EQ(statistics.degreesOfFreedom, 2);
  EXPECT_EQ(statistics.coefficients, (std::vector<double>{1.1, 1.1}));
  EXPECT_EQ(statistics.residualSumOfSquares, 2.7);
  EXPECT_EQ(statistics.rSquared, 1 - 2.7 / 8.75);  // 0.69142857142857..., one rounding
  EXPECT_EQ(*statistics.residualStandardDeviation, NearestSqrt(Q(135, 100)));
  EXPECT_EQ(*statistics.standardErrors[1], NearestSqrt(Q(27, 100)));
  EXPECT_EQ(*statistics.adjustedRSquared, NearestDouble(Q(1, 1) - Q(135, 100) / Q(35, 12)));
}

TEST(LeastSquares, LongMantissasTakeTheMultiLimbPath) {
  // x beyond 19 digits and y = 2x + 0.5: exact whatever the size.
  const TextPoints points = {{"123456789012345678901234.5", "246913578024691357802469.5"},
                             {"-0.000000000000000000000001", "0.499999999999999999999998"},
                             {"7", "14.5"}};
  const auto fit = SolveLeastSquares(MomentsOf(points, 1), 1);
  ASSERT_TRUE(fit);
  ExpectExact(fit->coefficients, {Q(1, 2), Q(2, 1)});
  EXPECT_EQ(Sign(fit->residualSumOfSquares), 0);
}

TEST(LeastSquares, TooFewDistinctXHasNoSolution) {
  const IntegerMoments moments = MomentsOf({{"2", "1"}, {"2.0", "3"}, {"20e-1", "5"}}, 1);
  EXPECT_EQ(moments.distinctX, 1);
  EXPECT_FALSE(SolveLeastSquares(moments, 1));
  const auto constant = SolveLeastSquares(moments, 0);
  ASSERT_TRUE(constant);
  ExpectExact(constant->coefficients, {Q(3, 1)});
}

TEST(LeastSquares, StatisticsThatDoNotExistAreEmpty) {
  // Two points, a line: no degrees of freedom.
  const auto line = SolveLeastSquares(MomentsOf({{"0", "0"}, {"1", "2"}}, 1), 1);
  ASSERT_TRUE(line);
  const FitStatistics exact = StatisticsOf(*line);
  EXPECT_EQ(exact.degreesOfFreedom, 0);
  EXPECT_FALSE(exact.residualStandardDeviation);
  EXPECT_FALSE(exact.standardErrors[0]);
  EXPECT_FALSE(exact.adjustedRSquared);
  EXPECT_EQ(exact.rSquared, 1.0);
  // A constant y: no R².
  const auto flat = SolveLeastSquares(MomentsOf({{"0", "4"}, {"1", "4"}, {"5", "4"}}, 1), 1);
  ASSERT_TRUE(flat);
  const FitStatistics constant = StatisticsOf(*flat);
  EXPECT_FALSE(constant.rSquared);
  EXPECT_FALSE(constant.adjustedRSquared);
  EXPECT_EQ(constant.residualStandardDeviation, 0.0);
}

}  // namespace
}  // namespace polyreg

// Calibration read back against closed forms: a straight line's root and the
// interval bounds of the quadratic (p(x) - y)^2 = t^2 s_new(x)^2 from the
// exact fit, to 12 significant digits.
#include "exact/inverse_prediction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "exact_reference.h"

namespace polyreg {
namespace {

// Student's t at 0.975 with 3 degrees of freedom (tabulated to 16 digits).
constexpr long double kStudent3 = 3.182446305284263L;

TEST(InverseReading, AStraightLineReadBackWithItsInterval) {
  // A calibration line: signal against concentration, 5 standards.
  const std::vector<ExactPoint> points{{0, 1}, {1, 3}, {2, 6}, {3, 7}, {4, 9}};
  const auto basis = OrthogonalBasisOf(MomentsOf(points, 1), 1);
  ASSERT_TRUE(basis);
  const ErrorModel model = ErrorModelOf(*basis, 1, false, 1);
  const RationalFit exact = RationalFitOf(points, 1);
  const mpq_class y(5);
  const InverseReading reading = ReadBack(*basis, 1, model, 0.95, y, 0, 4);
  ASSERT_EQ(reading.roots.size(), 1u);
  EXPECT_FALSE(reading.everyX);
  ASSERT_TRUE(reading.intervals);
  const mpq_class b0 = exact.coefficients[0];
  const mpq_class b1 = exact.coefficients[1];
  ExpectTwelveDigits(reading.roots[0].x, LongDouble((y - b0) / b1), "x");
  // (b0 + b1 x - y)^2 - t^2 s^2 (1 + i00 + 2 i01 x + i11 x^2) = A x^2 + B x + C
  const long double t2s2 = kStudent3 * kStudent3 * LongDouble(exact.rss / 3);
  const long double d = LongDouble(b0 - y);
  const long double e = LongDouble(b1);
  const long double a = e * e - t2s2 * LongDouble(exact.inverse[1][1]);
  const long double b = 2 * d * e - t2s2 * 2 * LongDouble(exact.inverse[0][1]);
  const long double c = d * d - t2s2 * (1 + LongDouble(exact.inverse[0][0]));
  const long double root = std::sqrt(b * b - 4 * a * c);
  ASSERT_TRUE(reading.roots[0].low && reading.roots[0].high);
  ExpectTwelveDigits(*reading.roots[0].low, (-b - root) / (2 * a), "low");
  ExpectTwelveDigits(*reading.roots[0].high, (-b + root) / (2 * a), "high");
  // A level near 0: an interval about the root, not one unbounded.
  const InverseReading narrow = ReadBack(*basis, 1, model, 1e-20, y, 0, 4);
  ASSERT_EQ(narrow.roots.size(), 1u);
  ASSERT_TRUE(narrow.roots[0].low && narrow.roots[0].high);
  EXPECT_NEAR(*narrow.roots[0].low, reading.roots[0].x, 1e-15);
  EXPECT_NEAR(*narrow.roots[0].high, reading.roots[0].x, 1e-15);
  // Outside the range of the data nothing is read back.
  EXPECT_TRUE(ReadBack(*basis, 1, model, 0.95, 20, 0, 4).roots.empty());
}

TEST(InverseReading, EveryRootInTheRangeAndUnboundedIntervals) {
  std::vector<ExactPoint> points;
  for (int x = -3; x <= 3; ++x) {
    points.push_back({x, x * x + (x % 2 == 0 ? mpq_class(1, 10) : mpq_class(-1, 10))});
  }
  const auto basis = OrthogonalBasisOf(MomentsOf(points, 2, 1, mpq_class(1, 10)), 2);
  ASSERT_TRUE(basis);
  const ErrorModel model = ErrorModelOf(*basis, 2, false, 1);
  const InverseReading two = ReadBack(*basis, 2, model, 0.95, 4, -3, 3);
  ASSERT_EQ(two.roots.size(), 2u);
  EXPECT_LT(two.roots[0].x, -1.9);
  EXPECT_GT(two.roots[1].x, 1.9);
  ASSERT_TRUE(two.roots[0].low && two.roots[0].high && two.roots[1].low);
  EXPECT_LT(*two.roots[0].low, two.roots[0].x);
  EXPECT_GT(*two.roots[0].high, two.roots[0].x);
  EXPECT_NEAR(two.roots[0].x, -two.roots[1].x, 0.05);
  // Near the vertex the band holds y on both sides of 0: one interval for
  // both roots, reaching across the turning point.
  const InverseReading low = ReadBack(*basis, 2, model, 0.95, mpq_class(1, 4), -3, 3);
  ASSERT_EQ(low.roots.size(), 2u);
  EXPECT_EQ(low.roots[0].low, low.roots[1].low);
  EXPECT_EQ(low.roots[0].high, low.roots[1].high);
  EXPECT_LT(*low.roots[0].high, 3);

  // Noise without a trend: the band never leaves y inside the range.
  const std::vector<ExactPoint> flat{{0, 5}, {1, 1}, {2, 6}, {3, 2}, {4, 5}, {5, 3}};
  const auto noise = OrthogonalBasisOf(MomentsOf(flat, 1), 1);
  ASSERT_TRUE(noise);
  const InverseReading unbounded =
      ReadBack(*noise, 1, ErrorModelOf(*noise, 1, false, 1), 0.95, mpq_class(37, 10), 0, 5);
  ASSERT_EQ(unbounded.roots.size(), 1u);
  EXPECT_FALSE(unbounded.roots[0].low);
  EXPECT_FALSE(unbounded.roots[0].high);
}

TEST(InverseReading, ConstantFitsAndFitsWithoutBand) {
  const std::vector<ExactPoint> points{{0, 2}, {1, 2}, {2, 2}};
  const auto basis = OrthogonalBasisOf(MomentsOf(points, 1), 1);
  ASSERT_TRUE(basis);
  const ErrorModel model = ErrorModelOf(*basis, 1, false, 1);
  EXPECT_TRUE(ReadBack(*basis, 1, model, 0.95, 2, 0, 2).everyX);
  EXPECT_FALSE(ReadBack(*basis, 1, model, 0.95, 3, 0, 2).everyX);
  const std::vector<ExactPoint> two{{0, 1}, {1, 3}};
  const auto line = OrthogonalBasisOf(MomentsOf(two, 1), 1);
  ASSERT_TRUE(line);
  const InverseReading reading =
      ReadBack(*line, 1, ErrorModelOf(*line, 1, false, 1), 0.95, 2, 0, 1);
  ASSERT_EQ(reading.roots.size(), 1u);
  EXPECT_EQ(reading.roots[0].x, 0.5);
  EXPECT_FALSE(reading.intervals);
}

}  // namespace
}  // namespace polyreg

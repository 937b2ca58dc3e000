// Calibration read back against the exact rational fit of
// tests/exact/exact_reference.h: every root and every band edge is the exact
// one correctly rounded, which the signs of the reference's own polynomials
// at the halfway points to its neighbours prove; no root is missed where the
// roots are known by construction.
#include "exact/inverse_prediction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "exact/high_precision.h"
#include "exact/quantiles.h"
#include "exact_reference.h"
#include "fit_fixture.h"

namespace polyreg {
namespace {

// The band's function of the reference, (p(x) - y)^2 - t^2 factor
// (christoffel(x) + new), and p(x) - y.
struct Reference {
  RationalFit fit;
  mpq_class y;
  mpq_class factor;
  mpq_class newObservation = 1;
  Real t2;

  int ValueSign(const mpq_class& x) const {
    return sgn(ValueOf(fit, x) - y);
  }
  int BandSign(const mpq_class& x) const {
    const mpq_class d = ValueOf(fit, x) - y;
    const mpq_class w = factor * (ChristoffelOf(fit, x) + newObservation);
    return RealOf(mpq_class(d * d / w)) > t2 ? 1 : -1;
  }
};

// Whether x is the exact root of `sign` correctly rounded: the sign differs
// at the halfway points to its neighbours.
template <typename Sign>
::testing::AssertionResult IsRoundedRoot(double x, Sign sign) {
  const mpq_class below = (mpq_class(x) + mpq_class(std::nextafter(x, -INFINITY))) / 2;
  const mpq_class above = (mpq_class(x) + mpq_class(std::nextafter(x, INFINITY))) / 2;
  const int a = sign(below);
  const int b = sign(above);
  if (a == 0 || b == 0 || a != b) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << x << " is no root: the sign is " << a << " either side";
}

void ExpectRoundedReading(const InverseReading& reading, const Reference& reference) {
  for (const InverseRoot& root : reading.roots) {
    EXPECT_TRUE(IsRoundedRoot(root.x, [&](const mpq_class& x) { return reference.ValueSign(x); }));
    for (const std::optional<double>& edge : {root.low, root.high}) {
      if (edge) {
        EXPECT_TRUE(
            IsRoundedRoot(*edge, [&](const mpq_class& x) { return reference.BandSign(x); }));
      }
    }
  }
}

TEST(InverseReading, AStraightLineReadBackWithItsInterval) {
  // A calibration line: signal against concentration, 5 standards.
  const std::vector<ExactPoint> points{{0, 1}, {1, 3}, {2, 6}, {3, 7}, {4, 9}};
  const auto fit = FitOf(MomentsOf(points, 1), 1);
  ASSERT_TRUE(fit);
  const ErrorModel model = ModelOf(*fit);
  const RationalFit exact = RationalFitOf(points, 1);
  const mpq_class y(5);
  const InverseReading reading = ReadBack(*fit, model, 0.95, y, 0, 4);
  ASSERT_EQ(reading.roots.size(), 1u);
  EXPECT_FALSE(reading.everyX);
  ASSERT_TRUE(reading.intervals);
  // (y - b0) / b1 = 2.1: the nearest double of the exact root.
  EXPECT_EQ(reading.roots[0].x,
            NearestDouble(mpq_class((y - exact.coefficients[0]) / exact.coefficients[1])));
  ASSERT_TRUE(reading.roots[0].low && reading.roots[0].high);
  EXPECT_LT(*reading.roots[0].low, reading.roots[0].x);
  EXPECT_GT(*reading.roots[0].high, reading.roots[0].x);
  const Real t = StudentCritical(3, 0.95);
  ExpectRoundedReading(reading, {exact, y, exact.rss / 3, 1, t * t});
  // A level near 0: an interval about the root, not one unbounded.
  const InverseReading narrow = ReadBack(*fit, model, 1e-20, y, 0, 4);
  ASSERT_EQ(narrow.roots.size(), 1u);
  ASSERT_TRUE(narrow.roots[0].low && narrow.roots[0].high);
  EXPECT_NEAR(*narrow.roots[0].low, reading.roots[0].x, 1e-15);
  EXPECT_NEAR(*narrow.roots[0].high, reading.roots[0].x, 1e-15);
  // Outside the range of the data nothing is read back.
  EXPECT_TRUE(ReadBack(*fit, model, 0.95, 20, 0, 4).roots.empty());
}

TEST(InverseReading, EveryRootInTheRangeAndUnboundedIntervals) {
  std::vector<ExactPoint> points;
  for (int x = -3; x <= 3; ++x) {
    points.push_back({x, x * x + (x % 2 == 0 ? mpq_class(1, 10) : mpq_class(-1, 10))});
  }
  const auto fit = FitOf(MomentsOf(points, 2, 1, mpq_class(1, 10)), 2);
  ASSERT_TRUE(fit);
  const ErrorModel model = ModelOf(*fit);
  const RationalFit exact = RationalFitOf(points, 2);
  const Real t = StudentCritical(4, 0.95);
  const InverseReading two = ReadBack(*fit, model, 0.95, 4, -3, 3);
  ASSERT_EQ(two.roots.size(), 2u);
  EXPECT_LT(two.roots[0].x, -1.9);
  EXPECT_GT(two.roots[1].x, 1.9);
  ASSERT_TRUE(two.roots[0].low && two.roots[0].high && two.roots[1].low);
  EXPECT_LT(*two.roots[0].low, two.roots[0].x);
  EXPECT_GT(*two.roots[0].high, two.roots[0].x);
  EXPECT_NEAR(two.roots[0].x, -two.roots[1].x, 0.05);
  ExpectRoundedReading(two, {exact, 4, exact.rss / 4, 1, t * t});
  // Near the vertex the band holds y on both sides of 0: one interval for
  // both roots, reaching across the turning point.
  const InverseReading low = ReadBack(*fit, model, 0.95, mpq_class(1, 4), -3, 3);
  ASSERT_EQ(low.roots.size(), 2u);
  EXPECT_EQ(low.roots[0].low, low.roots[1].low);
  EXPECT_EQ(low.roots[0].high, low.roots[1].high);
  EXPECT_LT(*low.roots[0].high, 3);
  ExpectRoundedReading(low, {exact, mpq_class(1, 4), exact.rss / 4, 1, t * t});

  // Noise without a trend: the band never leaves y inside the range.
  const std::vector<ExactPoint> flat{{0, 5}, {1, 1}, {2, 6}, {3, 2}, {4, 5}, {5, 3}};
  const auto noise = FitOf(MomentsOf(flat, 1), 1);
  ASSERT_TRUE(noise);
  const InverseReading unbounded = ReadBack(*noise, ModelOf(*noise), 0.95, mpq_class(37, 10), 0, 5);
  ASSERT_EQ(unbounded.roots.size(), 1u);
  EXPECT_FALSE(unbounded.roots[0].low);
  EXPECT_FALSE(unbounded.roots[0].high);
}

// Points exactly on polynomials whose roots are known: every root found, the
// ones that touch the axis at an x no double holds among them.
TEST(InverseReading, KnownRootsAllFoundTouchingOnesToo) {
  struct Case {
    const char* name;
    std::vector<mpq_class> roots;  // p(x) = prod (x - r), each listed root once
    std::vector<mpq_class> expected;
  };
  const mpq_class tenth(1, 10);
  for (const Case& c :
       std::vector<Case>{{"three simple roots", {1, 2, 3}, {1, 2, 3}},
                         {"a double root at 0.1", {tenth, tenth, 5}, {tenth, 5}},
                         {"close roots", {mpq_class(3, 2), mpq_class(3000001, 2000000), 4}, {}}}) {
    SCOPED_TRACE(c.name);
    std::vector<ExactPoint> points;
    for (int i = 0; i <= 12; ++i) {
      const mpq_class x(i, 2);
      mpq_class y = 1;
      for (const mpq_class& r : c.roots) {
        y *= x - r;
      }
      points.push_back({x, y});
    }
    const auto fit =
        FitOf(MomentsOf(points, 3, mpq_class(1, 2), mpq_class(1, mpz_class("1000000000000"))), 3);
    ASSERT_TRUE(fit);
    const InverseReading reading = ReadBack(*fit, ModelOf(*fit), 0.95, 0, 0, 6);
    std::vector<double> found;
    for (const InverseRoot& root : reading.roots) {
      found.push_back(root.x);
    }
    std::vector<double> expected;
    for (const mpq_class& r : c.expected.empty() ? c.roots : c.expected) {
      expected.push_back(NearestDouble(r));
    }
    EXPECT_EQ(found, expected);
  }
}

// x from 1e-300 to 1e300, p through every point: p(x) = 4 has three roots in
// the range, each correctly rounded: 3e-100, 1e100 (a point of the data) and,
// where p falls by 1e100 an ulp, 1 - 1e-100, which rounds to 1 (a fourth lies
// just beyond 1e300, outside).
TEST(InverseReading, DataSpreadOverSixHundredDecades) {
  const mpq_class tiny(1, mpz_class("1" + std::string(300, '0')));
  const mpq_class huge(mpz_class("1" + std::string(100, '0')));
  const mpq_class largest(mpz_class("1" + std::string(300, '0')));
  const std::vector<ExactPoint> points{{tiny, 1}, {1 / huge, 2}, {1, 3}, {huge, 4}, {largest, 5}};
  const auto fit = FitOf(MomentsOf(points, 4, tiny), 4);
  ASSERT_TRUE(fit);
  const RationalFit exact = RationalFitOf(points, 4);
  for (const mpq_class& y : {mpq_class(4), mpq_class(5, 2), mpq_class(1)}) {
    const InverseReading reading = ReadBack(*fit, ModelOf(*fit), 0.95, y, tiny, largest);
    SCOPED_TRACE(y.get_str());
    ExpectRoundedReading(reading, {exact, y, 0, 1, 0});
    EXPECT_GE(reading.roots.size(), 3u);
  }
  const InverseReading four = ReadBack(*fit, ModelOf(*fit), 0.95, 4, tiny, largest);
  ASSERT_EQ(four.roots.size(), 3u);
  EXPECT_EQ(four.roots[0].x, 3e-100);
  EXPECT_EQ(four.roots[1].x, 1);
  EXPECT_EQ(four.roots[2].x, 1e100);
}

TEST(InverseReading, ConstantFitsAndFitsWithoutBand) {
  const std::vector<ExactPoint> points{{0, 2}, {1, 2}, {2, 2}};
  const auto fit = FitOf(MomentsOf(points, 1), 1);
  ASSERT_TRUE(fit);
  const ErrorModel model = ModelOf(*fit);
  EXPECT_TRUE(ReadBack(*fit, model, 0.95, 2, 0, 2).everyX);
  EXPECT_FALSE(ReadBack(*fit, model, 0.95, 3, 0, 2).everyX);
  const std::vector<ExactPoint> two{{0, 1}, {1, 3}};
  const auto line = FitOf(MomentsOf(two, 1), 1);
  ASSERT_TRUE(line);
  const InverseReading reading = ReadBack(*line, ModelOf(*line), 0.95, 2, 0, 1);
  ASSERT_EQ(reading.roots.size(), 1u);
  EXPECT_EQ(reading.roots[0].x, 0.5);
  EXPECT_FALSE(reading.intervals);
}

}  // namespace
}  // namespace polyreg

// The exact sums against the same sums made in rationals point by point, on
// decimals of one limb and of several, in GMP's limbs of either width (64
// bits natively, 32 in the browser build, where these tests run too).
#include "exact/exact_moments.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/rational_sums.h"

namespace polyreg {
namespace {

struct TextNumber {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

DecimalNumber View(const TextNumber& number) {
  return {number.negative, number.digits, {}, number.exponent};
}

using testing::Scaled;

mpq_class Value(const TextNumber& number) {
  return testing::DecimalValue(number.negative, number.digits, number.exponent);
}

// Every sum of the accumulator equals the rational one.
void ExpectSums(const std::vector<std::pair<TextNumber, TextNumber>>& points, int order) {
  MomentAccumulator sums(order);
  testing::RationalSums reference(order);
  for (const auto& [px, py] : points) {
    sums.Add(View(px), View(py));
    reference.Add(Value(px), Value(py));
  }
  const auto& [x, xy, y, y2] = reference;
  const IntegerMoments moments = sums.Moments();
  ASSERT_EQ(moments.count, static_cast<long long>(points.size()));
  for (std::size_t k = 0; k < x.size(); ++k) {
    EXPECT_EQ(Scaled(moments.xPowerSums[k], moments.xScale, static_cast<int>(k)), x[k])
        << "sum x^" << k;
  }
  for (std::size_t k = 0; k < xy.size(); ++k) {
    EXPECT_EQ(Scaled(moments.xyPowerSums[k], moments.xScale, static_cast<int>(k)) *
                  mpq_class(moments.yScale.num, moments.yScale.den),
              xy[k])
        << "sum y x^" << k;
  }
  EXPECT_EQ(Scaled(moments.ySum, moments.yScale, 1), y);
  EXPECT_EQ(Scaled(moments.ySquareSum, moments.yScale, 2), y2);
}

TextNumber RandomNumber(std::mt19937& random) {
  // Mostly short mantissas, some of two to five limbs of either width.
  const int length =
      random() % 4 == 0 ? 1 + static_cast<int>(random() % 45) : 1 + static_cast<int>(random() % 9);
  TextNumber number;
  number.negative = random() % 2 == 0;
  for (int i = 0; i < length; ++i) {
    number.digits += static_cast<char>('0' + random() % 10);
  }
  number.exponent = static_cast<int>(random() % 25) - 18;
  return number;
}

TEST(ExactMoments, RandomDecimalsOfOneLimbAndOfSeveral) {
  std::mt19937 random(31);
  for (const int order : {0, 1, 3, 6}) {
    std::vector<std::pair<TextNumber, TextNumber>> points;
    for (int i = 0; i < 300; ++i) {
      points.emplace_back(RandomNumber(random), RandomNumber(random));
    }
    points.push_back({{false, "0", 0}, {true, "000", -3}});  // zeros, signed or not
    SCOPED_TRACE(order);
    ExpectSums(points, order);
  }
}

// Numbers at the edges of the common point's shortcuts (one limb each, the
// powers of x in one limb and in two, then longer): x = 2^32 has x^2 = 2^64
// and x^4 = 2^128, each just past a limb; 2^64 - 1 fills one; 2^64 and
// 10^19 (20 digits) take two; 2^63 sets the top bit. Each set's points go
// into one accumulator, mixed with longer ones and with finer units that
// come after the first points.
TEST(ExactMoments, PointsAtTheLimbEdgesSumExactly) {
  const TextNumber kEdges[] = {
      {false, "4294967295", 0},            // 2^32 - 1
      {true, "4294967296", 0},             // -2^32
      {false, "4294967297", 0},            // 2^32 + 1
      {true, "9223372036854775808", 0},    // -2^63
      {false, "18446744073709551615", 0},  // 2^64 - 1
      {false, "18446744073709551616", 0},  // 2^64
      {true, "9999999999999999999", 0},    // 19 nines
      {false, "10000000000000000000", 0},  // 10^19
      {false, "0", 0},                     // zero
      {true, "7", 0},                      // small
      {false, "65536", -4},                // 2^16, finer by 10^4
      {false, "3", -18},                   // a finer unit still: the sums so far rescaled
      {true, "123456789012345678901234567", -30},
  };
  const struct {
    const char* name;
    std::vector<std::size_t> x;  // indices into kEdges
    std::vector<std::size_t> y;
  } kCases[] = {
      {"one-limb x and y", {0, 1, 2, 3, 4, 9}, {9, 0, 3, 4, 8, 1}},
      {"then longer ones", {0, 5, 1, 7, 2, 6}, {1, 4, 5, 9, 12, 3}},
      {"finer units after the first points", {9, 4, 10, 3, 11, 1, 8}, {0, 10, 1, 11, 9, 3, 12}},
  };
  for (const int order : {1, 3, 10}) {
    for (const auto& c : kCases) {
      std::vector<std::pair<TextNumber, TextNumber>> points;
      for (std::size_t i = 0; i < c.x.size(); ++i) {
        points.emplace_back(kEdges[c.x[i]], kEdges[c.y[i]]);
      }
      SCOPED_TRACE(std::string(c.name) + ", order " + std::to_string(order));
      ExpectSums(points, order);
    }
  }
}

// Limbs that are all ones, many times over: the carry-save entries take
// sums of full limbs, and are carried up at the intervals they must be.
TEST(ExactMoments, FullLimbsOverManyPointsCarryExactly) {
  const TextNumber x{false, "18446744073709551615", 0};  // 2^64 - 1: all ones in either width
  const TextNumber y{true, "4294967295", -5};            // 2^32 - 1
  const long long count = (1LL << 17) + 3;
  MomentAccumulator sums(2);
  for (long long i = 0; i < count; ++i) {
    sums.Add(View(x), View(y));
  }
  const IntegerMoments moments = sums.Moments();
  const mpz_class vx(x.digits, 10);
  const mpz_class vy(y.digits, 10);
  const mpz_class n(static_cast<unsigned long>(count));
  EXPECT_EQ(moments.xPowerSums[4], n * vx * vx * vx * vx);
  EXPECT_EQ(moments.xyPowerSums[2], -n * vy * vx * vx);
  EXPECT_EQ(moments.ySquareSum, n * vy * vy);
  EXPECT_EQ(mpq_class(moments.yScale.num, moments.yScale.den), mpq_class(1, 100000));
}

}  // namespace
}  // namespace polyreg

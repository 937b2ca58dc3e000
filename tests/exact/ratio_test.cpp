// The roundings of exact rationals to doubles, held to their names: the
// Nearest ones to the nearest double, checked against the exact halfway
// points on either side.
#include "exact/ratio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace polyreg {
namespace {

Ratio Q(const std::string& num, const std::string& den) {
  return {mpz_class(num), mpz_class(den)};
}

// The halfway point between two adjacent finite doubles, exactly.
Ratio Halfway(double a, double b) {
  return Scaled(RatioOf(a) + RatioOf(b), -1);
}

// Whether `root` is the double nearest sqrt(q): the halfway points to its
// neighbours, squared, bracket q.
::testing::AssertionResult IsNearestRoot(double root, const Ratio& q) {
  const Ratio below = Halfway(std::nextafter(root, 0.0), root);
  const Ratio above = Halfway(root, std::nextafter(root, INFINITY));
  if (Compare(below * below, q) <= 0 && Compare(q, above * above) <= 0) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "sqrt(" << q.num.get_str() << "/" << q.den.get_str() << ") rounded to " << root;
}

TEST(NearestSqrt, IsTheNearestDoubleWhateverTheDenominator) {
  // Roots that a root of num * den over den once rounded one unit off: the
  // denominator is no power of two, and a halfway point fell between two
  // neighbouring values of the integer root.
  EXPECT_EQ(NearestSqrt(Q("6909052522819673261966412234", "607")), 3373765567846.5483);
  EXPECT_EQ(NearestSqrt(Q("458168552175935354", "374246417722")), 1106.455144437577);
  EXPECT_EQ(NearestSqrt(Q("214645592413975", "465044586646")), 21.483928128377066);
  // Every size of numerator and denominator, from a fixed seed.
  gmp_randclass random(gmp_randinit_default);
  random.seed(26);
  for (int i = 0; i < 4000; ++i) {
    const mpz_class num = random.get_z_bits(1 + i % 300) + 1;
    const mpz_class den = random.get_z_bits(1 + (i / 7) % 200) + 1;
    const Ratio q{num, den};
    ASSERT_TRUE(IsNearestRoot(NearestSqrt(q), q));
  }
}

TEST(NearestSqrt, ExactSquaresTinyAndHugeValues) {
  EXPECT_EQ(NearestSqrt(Q("9", "4")), 1.5);
  EXPECT_EQ(NearestSqrt(Q("0", "1")), 0.0);
  EXPECT_EQ(NearestSqrt(Q("2", "1")), std::sqrt(2.0));
  EXPECT_EQ(NearestSqrt(mpq_class(1, 3)), std::sqrt(1.0 / 3));  // the same root of an mpq
  // 10^-700: below the double range squared, in range as a root.
  const Ratio tiny{1, mpz_class("1" + std::string(700, '0'))};
  EXPECT_TRUE(IsNearestRoot(NearestSqrt(tiny), tiny));
  // 2^-2098: a subnormal root, 2^-1049.
  EXPECT_EQ(NearestSqrt(Scaled({1, 1}, -2098)), std::ldexp(1.0, -1049));
  const Ratio huge{mpz_class("1" + std::string(600, '0')), 3};
  EXPECT_TRUE(IsNearestRoot(NearestSqrt(huge), huge));
  EXPECT_EQ(NearestSqrt(Scaled({1, 1}, 2100)), INFINITY);
}

TEST(NearestDouble, RoundsHalfwayToEvenAndSaturates) {
  EXPECT_EQ(NearestDouble(Q("1", "10")), 0.1);
  EXPECT_EQ(NearestDouble(mpq_class(-1, 3)), -1.0 / 3);
  // 1 + 2^-53 lies halfway between 1 and its successor: to even, 1.
  EXPECT_EQ(NearestDouble(Scaled({mpz_class("9007199254740993"), 1}, -53)), 1.0);
  EXPECT_EQ(NearestDouble(Scaled({1, 1}, -1075)), 0.0);                     // halfway to the least
  EXPECT_EQ(NearestDouble(Scaled({3, 1}, -1076)), std::ldexp(1.0, -1074));  // above it
  EXPECT_EQ(NearestDouble(Scaled({1, 1}, 1024)), INFINITY);
  EXPECT_EQ(NearestDouble(MpqOf({6, 4})), 1.5);
}

}  // namespace
}  // namespace polyreg

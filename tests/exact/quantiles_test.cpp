// The quantiles against their closed forms, to 45 of their 60 digits, from
// levels near 0 to levels near 1.
#include "exact/quantiles.h"

#include <gtest/gtest.h>

#include <boost/math/constants/constants.hpp>

namespace polyreg {
namespace {

const Real kPi = boost::math::constants::pi<Real>();

::testing::AssertionResult Agree(const Real& actual, const Real& expected) {
  if (abs(actual - expected) <= abs(expected) * pow(Real(10), -45)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << actual.str(50) << " against " << expected.str(50);
}

constexpr double kLevels[] = {1e-300, 1e-20, 0.001, 0.5, 0.95, 0.999999999999, 1 - 0x1p-53};

TEST(Quantiles, StudentsTAtOneAndTwoDegreesOfFreedom) {
  for (const double level : kLevels) {
    SCOPED_TRACE(level);
    const Real p(level);
    // One degree of freedom (Cauchy): t = tan(pi level / 2), or near 1, with
    // 1 - level exact, cot(pi (1 - level) / 2).
    EXPECT_TRUE(Agree(StudentCritical(1, level),
                      level < 0.5 ? tan(kPi * p / 2) : 1 / tan(kPi * (1 - p) / 2)));
    // Two: t = level sqrt(2 / (1 - level^2)).
    EXPECT_TRUE(Agree(StudentCritical(2, level), p * sqrt(2 / ((1 - p) * (1 + p)))));
  }
}

TEST(Quantiles, TheNormalsAndAManyDegreesTowardsIt) {
  // erf(z / sqrt 2) = level, as Boost's own erf and erfc read it back.
  for (const double level : kLevels) {
    SCOPED_TRACE(level);
    const Real z = NormalCritical(level);
    if (level < 0.5) {
      EXPECT_TRUE(Agree(boost::math::erf(z / sqrt(Real(2))), Real(level)));
    } else {
      EXPECT_TRUE(Agree(boost::math::erfc(z / sqrt(Real(2))), 1 - Real(level)));
    }
  }
  // Student's t tends to the normal as the degrees of freedom grow.
  EXPECT_LT(abs(StudentCritical(1'000'000'000'000LL, 0.95) - NormalCritical(0.95)), 1e-11);
  EXPECT_FALSE(CriticalValueOf(false, 0, 0.95));
  EXPECT_TRUE(Agree(*CriticalValueOf(true, 0, 0.95), NormalCritical(0.95)));
  EXPECT_TRUE(Agree(*CriticalValueOf(false, 7, 0.5), StudentCritical(7, 0.5)));
}

}  // namespace
}  // namespace polyreg

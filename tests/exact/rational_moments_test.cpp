// The sums of exact rationals, and the binary accumulator of doubles held to
// them: doubles taken as their binary values give the very sums of those
// values as rationals, in one pass or merged from any split.
#include "exact/rational_moments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "exact/least_squares.h"
#include "exact/moment_merge.h"
#include "exact/weighted_moments.h"

namespace polyreg {
namespace {

// Doubles of every kind a measurement gives: fractions of few and of all 53
// bits, large and small exponents, negatives, zeros of both signs, repeats.
std::vector<double> RandomDoubles(std::mt19937_64& random, std::size_t count, bool positive) {
  std::uniform_real_distribution<double> unit(-1, 1);
  std::vector<double> values;
  for (std::size_t i = 0; i < count; ++i) {
    double v = 0;
    switch (random() % 6) {
      case 0:
        v = std::ldexp(unit(random), static_cast<int>(random() % 80) - 40);
        break;
      case 1:
        v = static_cast<double>(static_cast<int>(random() % 200) - 100) / 8;
        break;
      case 2:
        v = random() % 2 == 0 ? 0.0 : -0.0;
        break;
      case 3:
        v = values.empty() ? 0.1 : values[random() % values.size()];
        break;
      default:
        v = unit(random) * 10;
    }
    values.push_back(positive ? (v == 0 ? 0.25 : std::fabs(v)) : v);
  }
  return values;
}

IntegerMoments Accumulated(const std::vector<double>& x, const std::vector<double>& y,
                           const std::vector<double>& sigma, std::size_t first, std::size_t last,
                           int order) {
  if (sigma.empty()) {
    MomentAccumulator sums(order, MomentUnit::Binary);
    for (std::size_t i = first; i < last; ++i) {
      sums.Add(x[i], y[i]);
    }
    return sums.Moments();
  }
  WeightedMomentAccumulator sums(order, 3, MomentUnit::Binary);
  for (std::size_t i = first; i < last; ++i) {
    sums.Add(x[i], y[i], sigma[i]);
  }
  return sums.Moments();
}

std::vector<mpq_class> Exact(const std::vector<double>& values) {
  return {values.begin(), values.end()};
}

TEST(RationalMoments, DoublesAreSummedAsTheirBinaryValues) {
  std::mt19937_64 random(77);
  for (int trial = 0; trial < 40; ++trial) {
    const std::size_t count = 1 + random() % 30;
    const int order = static_cast<int>(random() % 4);
    const std::vector<double> x = RandomDoubles(random, count, false);
    const std::vector<double> y = RandomDoubles(random, count, false);
    const std::vector<double> sigma =
        trial % 2 == 0 ? std::vector<double>{} : RandomDoubles(random, count, true);
    SCOPED_TRACE("trial " + std::to_string(trial));
    const IntegerMoments whole = Accumulated(x, y, sigma, 0, count, order);
    EXPECT_TRUE(SameMoments(whole, MomentsOfRationals(Exact(x), Exact(y), Exact(sigma), order)));
    EXPECT_TRUE(PossibleSums(whole));
    const std::size_t cut = random() % (count + 1);
    EXPECT_TRUE(SameMoments(MergeMoments(Accumulated(x, y, sigma, cut, count, order),
                                         Accumulated(x, y, sigma, 0, cut, order)),
                            whole));
  }
}

TEST(RationalMoments, ThirdsAreExact) {
  // y = 1/3 + x/7 through x = 0, 1/3, 2/3, 1: the line itself, exactly.
  std::vector<mpq_class> x, y;
  for (int i = 0; i < 4; ++i) {
    x.emplace_back(i, 3);
    y.push_back(mpq_class(1, 3) + x.back() / 7);
  }
  for (mpq_class& v : x) {
    v.canonicalize();
  }
  for (mpq_class& v : y) {
    v.canonicalize();
  }
  const IntegerMoments m = MomentsOfRationals(x, y, {}, 4);
  EXPECT_EQ(m.distinctValues, (std::vector<std::string>{"0", "1/3", "1e0", "2/3"}));
  const auto solution = SolveLeastSquares(m, 1);
  ASSERT_TRUE(solution);
  EXPECT_EQ(Compare(solution->coefficients[0], Ratio{1, 3}), 0);
  EXPECT_EQ(Compare(solution->coefficients[1], Ratio{1, 7}), 0);
  EXPECT_EQ(solution->residualSumOfSquares.num, 0);
}

}  // namespace
}  // namespace polyreg

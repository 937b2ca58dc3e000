// The bounds on the exact work: what a wide spread of x at a high order costs
// a point, a solve and a value read back, against the budgets.
#include "exact/work_bounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exact/exact_moments.h"
#include "exact/inverse_prediction.h"
#include "exact_reference.h"
#include "fit_fixture.h"

namespace polyreg {
namespace {

// 21 points with x spread over 600 decades (1 digit each), y small.
IntegerMoments SpreadMoments(int order) {
  MomentAccumulator sums(order);
  std::vector<std::string> digits;
  for (int i = 0; i <= 20; ++i) {
    digits.push_back(std::to_string(1 + i % 9));
  }
  for (int i = 0; i <= 20; ++i) {
    DecimalNumber x;
    x.integer = digits[i];
    x.exponent = -300 + 30 * i;
    DecimalNumber y;
    y.integer = digits[20 - i];
    sums.Add(x, y);
  }
  return sums.Moments();
}

TEST(WorkBounds, APointCostsAsItsOrderAndItsSpread) {
  // Ordinary data: x of one limb is light at any order.
  EXPECT_LT(PointWork(20, 1, 1), kLightPointWork);
  EXPECT_LT(PointWork(20, 3, 3), kLightPointWork);  // 50 digits
  // Over 600 decades (33 limbs) only the lowest orders are.
  EXPECT_GT(PointWork(10, 33, 1), kLightPointWork);
  EXPECT_EQ(HighestLightOrder(20, 33), 3);
  EXPECT_EQ(HighestLightOrder(20, 1), 20);
  EXPECT_EQ(DecimalLimbs(307, 308), 32u);  // 616 digits
  // The accumulator counts the heavy points only.
  MomentAccumulator light(20);
  std::vector<std::string> store{"12", "5"};
  DecimalNumber x{false, store[0], {}, 0};
  DecimalNumber y{false, store[1], {}, 0};
  light.Add(x, y);
  EXPECT_EQ(light.HeavyWork(), 0);
  MomentAccumulator heavy(20);
  const DecimalNumber tiny{false, store[0], {}, -300};
  const DecimalNumber huge{false, store[0], {}, 300};
  heavy.Add(tiny, y);
  heavy.Add(huge, y);
  // 1.2e-299 at the unit of 1e-300 is one limb, 1.2e301 32.
  EXPECT_EQ(heavy.HeavyWork(), PointWork(20, 32, 1));
  EXPECT_FALSE(heavy.Overworked());
}

TEST(WorkBounds, TheSolveStopsAtTheHighestOrderWithinTheBudget) {
  const IntegerMoments moments = SpreadMoments(20);
  const int highest = HighestSolvedOrder(moments, 0, 20, true);
  EXPECT_GT(highest, 5);
  EXPECT_LT(highest, 20);
  EXPECT_LE(SolveWork(moments, highest, true), kMostSolveWork);
  EXPECT_GT(SolveWork(moments, highest + 1, true), kMostSolveWork);
  // Ordinary data: every order.
  MomentAccumulator ordinary(20);
  std::vector<std::string> store;
  for (int i = 0; i <= 40; ++i) {
    store.push_back(std::to_string(i * 37 % 101));
  }
  for (int i = 0; i <= 40; ++i) {
    ordinary.Add(DecimalNumber{false, store[i], {}, -2},
                 DecimalNumber{false, store[40 - i], {}, 0});
  }
  EXPECT_EQ(HighestSolvedOrder(ordinary.Moments(), 0, 20, true), 20);
}

TEST(WorkBounds, TheValuesReadBackStopAtTheirBudget) {
  const std::vector<ExactPoint> points{{0, 1}, {1, 3}, {2, 6}, {3, 7}, {4, 9}, {5, 8}};
  const auto fit = FitOf(MomentsOf(points, 3), 3);
  ASSERT_TRUE(fit);
  const ErrorModel model = ModelOf(*fit);
  const InverseReader reader(fit->polynomials, model, 0.95, RatioOf(mpq_class(0)),
                             RatioOf(mpq_class(5)));
  EXPECT_EQ(reader.Read(5).roots.size(), 1u);
  EXPECT_FALSE(reader.Exhausted());
  // The exact fallbacks of the same readings, held to almost nothing.
  const InverseReader starved(fit->polynomials, model, 0.95, RatioOf(mpq_class(0)),
                              RatioOf(mpq_class(5)), 10);
  for (int y = 1; y <= 8; ++y) {
    starved.Read(y);
  }
  EXPECT_TRUE(starved.Exhausted());
}

}  // namespace
}  // namespace polyreg

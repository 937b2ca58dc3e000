// The order table against the exact rational fits of every order
// (tests/exact/exact_reference.h), to 12 significant digits; the F-test's
// p-values at 2, 3 and 4 degrees of freedom have closed forms, through
// F(1, n) = T^2 for Student's T with n degrees of freedom.
#include "exact/order_selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "exact/orthogonal_basis.h"
#include "exact_reference.h"

namespace polyreg {
namespace {

// P(|T| > s) for Student's T with n = 2, 3 or 4 degrees of freedom.
long double TwoSidedTail(long double s, int n) {
  const long double pi = std::numbers::pi_v<long double>;
  switch (n) {
    case 2:
      return 1 - s / std::sqrt(2 + s * s);
    case 3: {
      const long double u = s / std::sqrt(3.0L);
      return 1 - 2 / pi * (std::atan(u) + u / (1 + u * u));
    }
    default: {
      const long double r = 1 + s * s / 4;
      return 1 - 0.75L * s / std::sqrt(r) * (1 - s * s / (12 * r));
    }
  }
}

const std::vector<ExactPoint> kPoints{{0, 1}, {1, 3}, {2, 2}, {3, 5}, {4, 4}, {5, 7}};

TEST(OrderSelection, EveryCriterionOfEveryOrderAgainstTheExactFits) {
  const auto basis = OrthogonalBasisOf(MomentsOf(kPoints, 3), 3);
  ASSERT_TRUE(basis);
  std::vector<DataPoint> points;
  for (const ExactPoint& p : kPoints) {
    points.push_back({p.x.get_d(), p.y.get_d()});
  }
  const OrderSelection selection = SelectOrder(*basis, 0, points, {});
  ASSERT_EQ(selection.rows.size(), 4u);
  const long double n = 6;
  mpq_class tss = 0;
  {
    mpq_class mean = 0;
    for (const ExactPoint& p : kPoints) {
      mean += p.y / 6;
    }
    for (const ExactPoint& p : kPoints) {
      tss += (p.y - mean) * (p.y - mean);
    }
  }
  mpq_class lowerRss;
  for (int m = 0; m <= 3; ++m) {
    SCOPED_TRACE(m);
    const OrderRow& row = selection.rows[m];
    const RationalFit exact = RationalFitOf(kPoints, m);
    const long dof = 5 - m;
    const mpq_class variance = exact.rss / dof;
    EXPECT_EQ(row.order, m);
    EXPECT_EQ(row.degreesOfFreedom, dof);
    ExpectTwelveDigits(row.residualSumOfSquares, LongDouble(exact.rss), "RSS");
    ASSERT_TRUE(row.residualStandardDeviation && row.rSquared && row.adjustedRSquared);
    ExpectTwelveDigits(*row.residualStandardDeviation, std::sqrt(LongDouble(variance)), "SD");
    ExpectTwelveDigits(*row.rSquared, LongDouble(1 - exact.rss / tss), "R^2");
    ExpectTwelveDigits(*row.adjustedRSquared, LongDouble(1 - variance / (tss / 5)), "adj R^2");
    const long double k = m + 2;
    const long double deviance = n * (std::log(2 * std::numbers::pi_v<long double>) +
                                      std::log(LongDouble(exact.rss) / n) + 1);
    ASSERT_TRUE(row.bic && row.aic);
    ExpectTwelveDigits(*row.bic, deviance + k * std::log(n), "BIC");
    ExpectTwelveDigits(*row.aic, deviance + 2 * k, "AIC");
    if (m <= 2) {
      ASSERT_TRUE(row.aicc);
      ExpectTwelveDigits(*row.aicc, deviance + 2 * k + 2 * k * (k + 1) / (n - k - 1), "AICc");
    } else {
      EXPECT_FALSE(row.aicc);  // N - k - 1 = 0
    }
    ASSERT_TRUE(row.press);
    ExpectTwelveDigits(*row.press, LongDouble(ExactPress(kPoints, exact)), "PRESS");
    if (m == 0) {
      EXPECT_FALSE(row.fTestPValue);
    } else {
      ASSERT_TRUE(row.fTestPValue);
      const long double f = LongDouble((lowerRss - exact.rss) / variance);
      ExpectTwelveDigits(*row.fTestPValue, TwoSidedTail(std::sqrt(f), static_cast<int>(dof)),
                         "F-test p-value");
    }
    lowerRss = exact.rss;
  }
  // The order of least AICc, and of least PRESS.
  int least = 0;
  for (int m = 1; m <= 2; ++m) {
    if (*selection.rows[m].aicc < *selection.rows[least].aicc) {
      least = m;
    }
  }
  EXPECT_EQ(selection.chosen, least);
  int leastPress = 0;
  for (int m = 1; m <= 3; ++m) {
    if (*selection.rows[m].press < *selection.rows[leastPress].press) {
      leastPress = m;
    }
  }
  EXPECT_EQ(selection.pressChoice, leastPress);
}

TEST(OrderSelection, AnExactFitIsPickedAtItsLowestOrder) {
  std::vector<ExactPoint> exact;
  std::vector<DataPoint> points;
  for (int x = -3; x <= 4; ++x) {
    exact.push_back({x, 2 - x + 3 * x * x});
    points.push_back({static_cast<double>(x), static_cast<double>(2 - x + 3 * x * x)});
  }
  const auto basis = OrthogonalBasisOf(MomentsOf(exact, 4), 4);
  ASSERT_TRUE(basis);
  const OrderSelection selection = SelectOrder(*basis, 1, points, {});
  ASSERT_EQ(selection.rows.size(), 4u);
  EXPECT_EQ(selection.rows[0].order, 1);
  EXPECT_FALSE(selection.rows[0].exactFit);
  EXPECT_TRUE(selection.rows[1].exactFit);
  EXPECT_EQ(selection.rows[1].residualSumOfSquares, 0);
  EXPECT_FALSE(selection.rows[1].aicc);
  EXPECT_EQ(selection.rows[1].press, 0.0);
  EXPECT_EQ(selection.rows[1].fTestPValue, 0.0);
  EXPECT_FALSE(selection.rows[2].fTestPValue);  // 0 against 0
  EXPECT_EQ(selection.chosen, 2);
}

TEST(OrderSelection, AnOrderWithoutAiccIsNeverChosen) {
  // Six points, orders 0 to 5: order 5 passes through every point but, as
  // orders 3 and 4, leaves too few points for an AICc.
  const std::vector<ExactPoint> six{{1, 8}, {2, 10}, {3, 19}, {4, 16}, {5, 15}, {7, 20}};
  const auto basis = OrthogonalBasisOf(MomentsOf(six, 5), 5);
  ASSERT_TRUE(basis);
  const OrderSelection selection = SelectOrder(*basis, 0, nullptr);
  ASSERT_EQ(selection.rows.size(), 6u);
  EXPECT_TRUE(selection.rows[5].exactFit);
  for (int m = 3; m <= 5; ++m) {
    EXPECT_FALSE(selection.rows[m].aicc) << m;
  }
  const auto least =
      std::min_element(selection.rows.begin(), selection.rows.begin() + 3,
                       [](const OrderRow& a, const OrderRow& b) { return *a.aicc < *b.aicc; });
  EXPECT_EQ(selection.chosen, least->order);
  // Three points: no order has an AICc, and none is chosen.
  const auto few = OrthogonalBasisOf(MomentsOf({{1, 2}, {2, 3}, {3, 5}}, 2), 2);
  ASSERT_TRUE(few);
  EXPECT_FALSE(SelectOrder(*few, 0, nullptr).chosen);
}

TEST(OrderSelection, WeightedPressAndNoPressWithoutPoints) {
  const std::vector<ExactPoint> weighted{{0, 1, 1}, {1, 3, 4}, {2, 2, 1},
                                         {3, 5, 4}, {4, 4, 1}, {5, 7, 4}};
  const auto basis = OrthogonalBasisOf(MomentsOf(weighted, 2), 2);
  ASSERT_TRUE(basis);
  std::vector<DataPoint> points;
  std::vector<double> weights;
  for (const ExactPoint& p : weighted) {
    points.push_back({p.x.get_d(), p.y.get_d()});
    weights.push_back(p.w.get_d());
  }
  const OrderSelection selection = SelectOrder(*basis, 0, points, weights);
  for (int m = 0; m <= 2; ++m) {
    ASSERT_TRUE(selection.rows[m].press);
    ExpectTwelveDigits(*selection.rows[m].press,
                       LongDouble(ExactPress(weighted, RationalFitOf(weighted, m))), "PRESS");
  }
  const OrderSelection none = SelectOrder(*basis, 0, {}, {});
  EXPECT_FALSE(none.rows[1].press);
  EXPECT_FALSE(none.pressChoice);
}

// Each criterion's choice from one table whose criteria disagree; F's rule
// from the top down at two levels (order 3's test significant at 5 % but not
// at 1 %, order 4's at neither); order 4, without an AICc, never chosen
// (though its BIC is least).
TEST(OrderSelection, EachCriterionChoosesItsOwnOrder) {
  OrderSelection table;
  const std::optional<double> none;
  // order, aic, aicc, bic, press, F-test p
  const std::vector<std::vector<std::optional<double>>> values = {{0, 50, 51, 52, 90, none},
                                                                  {1, 20, 21, 19, 30, 1e-6},
                                                                  {2, 18, 22, 20, 25, 0.3},
                                                                  {3, 16, 23, 21, 28, 0.02},
                                                                  {4, 17, none, 22, 26, 0.4}};
  for (const auto& v : values) {
    OrderRow row;
    row.order = static_cast<int>(*v[0]);
    row.aic = v[1];
    row.aicc = v[2];
    row.bic = v[3];
    row.press = v[4];
    row.fTestPValue = v[5];
    table.rows.push_back(row);
  }
  table.chosen = 1;  // the least AICc
  struct Case {
    Criterion criterion;
    double alpha;
    int order;
  };
  const std::vector<Case> cases = {{Criterion::kAicc, 0.05, 1}, {Criterion::kAic, 0.05, 3},
                                   {Criterion::kBic, 0.05, 1},  {Criterion::kPress, 0.05, 2},
                                   {Criterion::kF, 0.05, 3},    {Criterion::kF, 0.01, 1},
                                   {Criterion::kF, 1e-7, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.criterion));
    EXPECT_EQ(ChooseOrder(table, c.criterion, c.alpha), c.order) << c.alpha;
  }
  // An exact fit the table chose stays chosen.
  table.rows[2].exactFit = true;
  table.chosen = 2;
  EXPECT_EQ(ChooseOrder(table, Criterion::kBic, 0.05), 2);
}

}  // namespace
}  // namespace polyreg

// Values read from a fit with their uncertainty, against the exact rational
// fit of tests/exact/exact_reference.h, to 12 significant digits: the
// quantiles at 2 degrees of freedom and the normal's have closed forms.
#include "exact/fit_intervals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "exact/inverse_prediction.h"
#include "exact/least_squares.h"
#include "exact/order_selection.h"
#include "exact/orthogonal_basis.h"
#include "exact_reference.h"

namespace polyreg {
namespace {

mpq_class MpqOfRatio(const Ratio& r) {
  mpq_class q(r.num, r.den);
  q.canonicalize();
  return q;
}

// Student's t at 0.975 with 2 degrees of freedom: (2p - 1) / sqrt(2 p (1 - p)).
const long double kStudent2 = 0.95L / std::sqrt(2 * 0.975L * 0.025L);
constexpr long double kNormal = 1.959963984540054235524594430520L;

struct Case {
  const char* name;
  std::vector<ExactPoint> points;
  mpq_class xScale, yScale, wScale;
};

std::vector<Case> Cases() {
  const auto q = [](const char* text) {
    mpq_class value(text);
    value.canonicalize();
    return value;
  };
  return {
      {"integers", {{0, 1}, {1, 3}, {2, 2}, {3, 5}, {4, 4}}, 1, 1, 1},
      {"decimals",
       {{0, q("12/10")},
        {q("5/10"), q("29/10")},
        {q("15/10"), q("21/10")},
        {2, q("53/10")},
        {q("35/10"), q("44/10")}},
       q("1/10"),
       q("1/10"),
       1},
      {"weighted",  // sigma 1, 0.5, 2, 1, 0.25
       {{0, 1, 1}, {1, 3, 4}, {2, 2, q("1/4")}, {3, 5, 1}, {4, 4, 16}},
       1,
       1,
       q("1/4")},
  };
}

TEST(OrthogonalBasis, ReproducesTheExactResidualSumOfSquaresOfEveryOrder) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const auto basis = OrthogonalBasisOf(MomentsOf(c.points, 4, c.xScale, c.yScale, c.wScale), 4);
    ASSERT_TRUE(basis);
    for (int m = 0; m <= 4; ++m) {
      EXPECT_EQ(ResidualSumOfSquares(*basis, m), RationalFitOf(c.points, m).rss) << m;
    }
  }
  // Four distinct x cannot carry order 4.
  const std::vector<ExactPoint> few{{0, 1}, {1, 2}, {1, 3}, {2, 2}, {3, 1}};
  EXPECT_FALSE(OrthogonalBasisOf(MomentsOf(few, 4), 4));
  EXPECT_TRUE(OrthogonalBasisOf(MomentsOf(few, 3), 3));
}

TEST(FitIntervals, ValueAtXWithItsErrorsAndIntervals) {
  const mpq_class x("5/2");
  const mpq_class newObservation("3/2");
  for (const Case& c : Cases()) {
    for (const bool absolute : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (absolute ? ", absolute sigma" : ", scaled"));
      const auto basis = OrthogonalBasisOf(MomentsOf(c.points, 2, c.xScale, c.yScale, c.wScale), 2);
      ASSERT_TRUE(basis);
      const ErrorModel model = ErrorModelOf(*basis, 2, absolute, newObservation);
      const RationalFit exact = RationalFitOf(c.points, 2);
      const mpq_class factor = absolute ? mpq_class(1) : mpq_class(exact.rss / 2);
      const mpq_class value = ValueOf(exact, x);
      const long double meanError = std::sqrt(LongDouble(factor * ChristoffelOf(exact, x)));
      const long double newError =
          std::sqrt(LongDouble(factor * (ChristoffelOf(exact, x) + newObservation)));
      const long double t = absolute ? kNormal : kStudent2;

      const ValueAt at = ValueWithUncertainty(*basis, 2, model, x, 0.95);
      ExpectTwelveDigits(at.value, LongDouble(value), "value");
      ASSERT_TRUE(at.standardError && at.predictionError && at.confidence && at.prediction);
      ExpectTwelveDigits(*at.standardError, meanError, "standard error");
      ExpectTwelveDigits(*at.predictionError, newError, "prediction error");
      ExpectTwelveDigits(at.confidence->first, LongDouble(value) - t * meanError, "mean, low");
      ExpectTwelveDigits(at.confidence->second, LongDouble(value) + t * meanError, "mean, high");
      ExpectTwelveDigits(at.prediction->first, LongDouble(value) - t * newError, "new, low");
      ExpectTwelveDigits(at.prediction->second, LongDouble(value) + t * newError, "new, high");

      const auto solution =
          SolveLeastSquares(MomentsOf(c.points, 2, c.xScale, c.yScale, c.wScale), 2);
      ASSERT_TRUE(solution);
      const auto covariance = CoefficientCovariance(*solution, model);
      const auto errors = CoefficientErrors(*solution, model);
      ASSERT_EQ(covariance.size(), 3u);
      for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k) {
          ExpectTwelveDigits(covariance[r][k], LongDouble(factor * exact.inverse[r][k]),
                             "covariance");
        }
        ASSERT_TRUE(errors[r]);
        ExpectTwelveDigits(*errors[r], std::sqrt(LongDouble(factor * exact.inverse[r][r])),
                           "standard error of a coefficient");
      }
      if (!absolute) {
        ASSERT_TRUE(ReducedChiSquare(model));
        ExpectTwelveDigits(*ReducedChiSquare(model), LongDouble(exact.rss / 2), "reduced chi^2");
      }
    }
  }
}

// Through the origin: the fit of the terms x and x^2 alone (x = 0 among the
// points), its solve, its basis's values, PRESS and the x read back.
TEST(FitIntervals, ThroughTheOriginEveryValueIsThatOfTheTermsXToXN) {
  const mpq_class x("5/2");
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const IntegerMoments moments = MomentsOf(c.points, 2, c.xScale, c.yScale, c.wScale);
    const RationalFit exact = RationalFitOf(c.points, 2, 1);
    const auto solution = SolveLeastSquares(moments, 2, false);
    ASSERT_TRUE(solution);
    EXPECT_EQ(solution->degreesOfFreedom, 3);
    mpq_class squares = 0;
    for (const ExactPoint& p : c.points) {
      squares += p.w * p.y * p.y;
    }
    EXPECT_EQ(MpqOfRatio(solution->totalSumOfSquares), squares);
    EXPECT_EQ(MpqOfRatio(solution->residualSumOfSquares), exact.rss);
    for (int r = 0; r <= 2; ++r) {
      EXPECT_EQ(MpqOfRatio(solution->coefficients[r]), exact.coefficients[r]) << r;
      for (int k = 0; k <= 2; ++k) {
        const mpq_class expected = r == 0 || k == 0 ? mpq_class(0) : exact.inverse[r - 1][k - 1];
        EXPECT_EQ(MpqOfRatio(InverseNormalEntry(*solution, r, k)), expected) << r << k;
      }
    }
    const auto basis = OrthogonalBasisOf(moments, 2, false);
    ASSERT_TRUE(basis);
    EXPECT_EQ(ResidualSumOfSquares(*basis, 2), exact.rss);
    EXPECT_EQ(basis->totalSumOfSquares, squares);
    const ErrorModel model = ErrorModelOf(*basis, 2, false, 1);
    EXPECT_EQ(model.degreesOfFreedom, 3);
    const ValueAt at = ValueWithUncertainty(*basis, 2, model, x, 0.95);
    ExpectTwelveDigits(at.value, LongDouble(ValueOf(exact, x)), "value");
    ASSERT_TRUE(at.standardError);
    ExpectTwelveDigits(*at.standardError,
                       std::sqrt(LongDouble(exact.rss / 3 * ChristoffelOf(exact, x))),
                       "standard error");
    const ValueAt origin = ValueWithUncertainty(*basis, 2, model, 0, 0.95);
    EXPECT_EQ(origin.value, 0);
    EXPECT_EQ(origin.standardError, 0.0);

    std::vector<DataPoint> points;
    std::vector<double> weights;
    for (const ExactPoint& p : c.points) {
      points.push_back({p.x.get_d(), p.y.get_d()});
      weights.push_back(p.w.get_d());
    }
    const OrderSelection orders = SelectOrder(*basis, 1, points, weights);
    ASSERT_EQ(orders.rows.size(), 2u);
    EXPECT_EQ(orders.rows[0].order, 1);
    EXPECT_EQ(orders.rows[1].degreesOfFreedom, 3);
    ASSERT_TRUE(orders.rows[1].press);
    ExpectTwelveDigits(*orders.rows[1].press, LongDouble(ExactPress(c.points, exact)), "PRESS");
    const InverseReading reading =
        ReadBack(*basis, 2, model, 0.95, ValueOf(exact, x), 0, mpq_class(4));
    ASSERT_FALSE(reading.roots.empty());
    EXPECT_TRUE(std::any_of(reading.roots.begin(), reading.roots.end(),
                            [](const InverseRoot& r) { return std::fabs(r.x - 2.5) < 1e-12; }));
  }
}

TEST(FitIntervals, NoErrorsWithoutDegreesOfFreedomUnlessTheSigmasAreKnown) {
  const std::vector<ExactPoint> points{{0, 1}, {1, 3}, {2, 2}};
  const auto basis = OrthogonalBasisOf(MomentsOf(points, 2), 2);
  ASSERT_TRUE(basis);
  const ErrorModel scaled = ErrorModelOf(*basis, 2, false, 1);
  const ValueAt at = ValueWithUncertainty(*basis, 2, scaled, 1, 0.95);
  EXPECT_EQ(at.value, 3);
  EXPECT_FALSE(at.standardError || at.confidence || at.prediction);
  EXPECT_FALSE(ReducedChiSquare(scaled));
  EXPECT_FALSE(CriticalValue(scaled, 0.95));
  EXPECT_FALSE(BandsOf(*basis, 2, scaled, 0.95, 0, 2, 10));
  // Known sigmas need no residuals: at a data point of an interpolating fit
  // the variance of the fitted value is the point's own, 1.
  const ErrorModel absolute = ErrorModelOf(*basis, 2, true, 1);
  const ValueAt known = ValueWithUncertainty(*basis, 2, absolute, 1, 0.95);
  ASSERT_TRUE(known.standardError && known.confidence);
  ExpectTwelveDigits(*known.standardError, 1, "standard error");
  ExpectTwelveDigits(known.confidence->second, 3 + kNormal, "upper bound");
}

TEST(FitIntervals, ALevelNearZeroGivesAnIntervalAtTheFittedValue) {
  const Case c = Cases()[0];
  const auto basis = OrthogonalBasisOf(MomentsOf(c.points, 1), 1);
  ASSERT_TRUE(basis);
  const ErrorModel model = ErrorModelOf(*basis, 1, false, 1);
  // t = 1.1107e-20 (3 degrees of freedom), not 0 nor -0.
  const std::optional<double> t = CriticalValue(model, 1e-20);
  ASSERT_TRUE(t);
  EXPECT_GT(*t, 1e-20);
  EXPECT_LT(*t, 2e-20);
  const ValueAt at = ValueWithUncertainty(*basis, 1, model, 2, 1e-20);
  ASSERT_TRUE(at.confidence && at.prediction);
  EXPECT_EQ(at.confidence->first, at.value);
  EXPECT_EQ(at.prediction->second, at.value);
}

TEST(FitIntervals, TheBandsAreTheIntervalsAtEachSample) {
  const Case c = Cases()[1];
  const auto basis = OrthogonalBasisOf(MomentsOf(c.points, 2, c.xScale, c.yScale, c.wScale), 2);
  ASSERT_TRUE(basis);
  const ErrorModel model = ErrorModelOf(*basis, 2, false, 1);
  const auto bands = BandsOf(*basis, 2, model, 0.9, -1, 4, 11);
  ASSERT_TRUE(bands);
  ASSERT_EQ(bands->x.size(), 11u);
  for (std::size_t i = 0; i < bands->x.size(); ++i) {
    const ValueAt at = ValueWithUncertainty(*basis, 2, model, mpq_class(bands->x[i]), 0.9);
    EXPECT_EQ(bands->confidenceLow[i], at.confidence->first);
    EXPECT_EQ(bands->predictionHigh[i], at.prediction->second);
    EXPECT_LT(bands->predictionLow[i], bands->confidenceLow[i]);
  }
  EXPECT_EQ(bands->x.front(), -1);
  EXPECT_EQ(bands->x.back(), 4);
}

}  // namespace
}  // namespace polyreg

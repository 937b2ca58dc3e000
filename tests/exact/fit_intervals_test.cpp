// Values read from a fit with their uncertainty, against the exact rational
// fit of tests/exact/exact_reference.h: every value and standard error the
// exact one correctly rounded, every interval's end the one a 60-digit
// computation of its closed form rounds to (the quantile at 2 degrees of
// freedom has one, the normal's is checked against erf in quantiles_test).
#include "exact/fit_intervals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "exact/inverse_prediction.h"
#include "exact/least_squares.h"
#include "exact/order_selection.h"
#include "exact/orthogonal_basis.h"
#include "exact/quantiles.h"
#include "exact_reference.h"
#include "fit_fixture.h"

namespace polyreg {
namespace {

// Student's t with 2 degrees of freedom at a two-sided level p:
// p sqrt(2 / (1 - p^2)).
Real Student2(double level) {
  const Real p(level);
  return p * sqrt(2 / ((1 - p) * (1 + p)));
}

// centre -+ t sqrt(variance) from 60 digits, exact values in.
std::pair<double, double> Ends(const mpq_class& centre, const mpq_class& variance, const Real& t) {
  const Real half = t * sqrt(RealOf(variance));
  return {FaithfulDouble(RealOf(centre) - half), FaithfulDouble(RealOf(centre) + half)};
}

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
}

TEST(OrthogonalBasis, TheRecurrenceInDoubleDoublesKeepsThirtyDigits) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const auto basis = OrthogonalBasisOf(MomentsOf(c.points, 4, c.xScale, c.yScale, c.wScale), 4);
    ASSERT_TRUE(basis);
    std::vector<BasisValue> values;
    EvaluateAllOrders(FastBasisOf(*basis), 2.75, values);
    ASSERT_EQ(values.size(), 5u);
    for (int m = 0; m <= 4; ++m) {
      const RationalFit exact = RationalFitOf(c.points, m);
      const mpq_class x(11, 4);
      for (const auto& [computed, expected] :
           {std::pair{values[m].value, ValueOf(exact, x)},
            std::pair{values[m].leverage, ChristoffelOf(exact, x)}}) {
        // mpq_class of a double is exact.
        const mpq_class error = abs(mpq_class(computed.hi) + mpq_class(computed.lo) - expected);
        EXPECT_LE(error, abs(expected) * mpq_class(1, mpz_class("1000000000000000000000000000000")))
            << "order " << m;
      }
    }
  }
}

TEST(FitIntervals, ValueAtXRightToItsLastDigit) {
  const mpq_class x("5/2");
  const mpq_class newObservation("3/2");
  for (const Case& c : Cases()) {
    for (const bool absolute : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (absolute ? ", absolute sigma" : ", scaled"));
      const auto fit = FitOf(MomentsOf(c.points, 2, c.xScale, c.yScale, c.wScale), 2);
      ASSERT_TRUE(fit);
      const ErrorModel model = ModelOf(*fit, absolute, newObservation);
      const RationalFit exact = RationalFitOf(c.points, 2);
      const mpq_class factor = absolute ? mpq_class(1) : mpq_class(exact.rss / 2);
      const mpq_class value = ValueOf(exact, x);
      const mpq_class mean = factor * ChristoffelOf(exact, x);
      const mpq_class single = factor * (ChristoffelOf(exact, x) + newObservation);
      const Real t = absolute ? NormalCritical(0.95) : Student2(0.95);

      const ValueAt at = ValueWithUncertainty(fit->polynomials, model, x, 0.95);
      EXPECT_EQ(at.x, 2.5);
      EXPECT_EQ(at.value, NearestDouble(value));
      ASSERT_TRUE(at.standardError && at.predictionError && at.confidence && at.prediction);
      EXPECT_EQ(*at.standardError, NearestSqrt(mean));
      EXPECT_EQ(*at.predictionError, NearestSqrt(single));
      EXPECT_EQ(*at.confidence, Ends(value, mean, t));
      EXPECT_EQ(*at.prediction, Ends(value, single, t));

      const auto covariance = CoefficientCovariance(fit->solution, model);
      const auto errors = CoefficientErrors(fit->solution, model);
      ASSERT_EQ(covariance.size(), 3u);
      for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k) {
          EXPECT_EQ(covariance[r][k], NearestDouble(mpq_class(factor * exact.inverse[r][k])));
        }
        ASSERT_TRUE(errors[r]);
        EXPECT_EQ(*errors[r], NearestSqrt(mpq_class(factor * exact.inverse[r][r])));
      }
      if (!absolute) {
        EXPECT_EQ(ReducedChiSquare(model), NearestDouble(mpq_class(exact.rss / 2)));
      }
    }
  }
}

// x from 1e-300 to 1e300: the powers of x and the orthogonal polynomials in
// doubles (or 60 digits) keep nothing of the values between; the exact
// polynomials keep them all.
TEST(FitIntervals, ValuesAtXOnDataSpreadOverSixHundredDecades) {
  const mpq_class tiny(1, mpz_class("1" + std::string(300, '0')));
  const mpq_class tenth(1, mpz_class("1" + std::string(100, '0')));
  const mpq_class huge(mpz_class("1" + std::string(100, '0')));
  const mpq_class largest(mpz_class("1" + std::string(300, '0')));
  const std::vector<ExactPoint> points{{tiny, 1}, {tenth, 2},   {1, 3},
                                       {huge, 4}, {largest, 5}, {huge * 1000, 2}};
  const auto fit = FitOf(MomentsOf(points, 4, tiny), 4);
  ASSERT_TRUE(fit);
  const RationalFit exact = RationalFitOf(points, 4);
  const ErrorModel model = ModelOf(*fit);
  ASSERT_EQ(model.degreesOfFreedom, 1);
  for (const mpq_class& x : {tiny, tenth, mpq_class(1, 10), mpq_class(1), huge, largest}) {
    const ValueAt at = ValueWithUncertainty(fit->polynomials, model, x, 0.95);
    EXPECT_EQ(at.value, NearestDouble(ValueOf(exact, x))) << x;
    ASSERT_TRUE(at.standardError);
    EXPECT_EQ(*at.standardError, NearestSqrt(mpq_class(exact.rss * ChristoffelOf(exact, x)))) << x;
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
    const auto fit = FitOf(moments, 2, false);
    ASSERT_TRUE(fit);
    const LeastSquaresSolution& solution = fit->solution;
    EXPECT_EQ(solution.degreesOfFreedom, 3);
    mpq_class squares = 0;
    for (const ExactPoint& p : c.points) {
      squares += p.w * p.y * p.y;
    }
    EXPECT_EQ(MpqOf(solution.totalSumOfSquares), squares);
    EXPECT_EQ(MpqOf(solution.residualSumOfSquares), exact.rss);
    for (int r = 0; r <= 2; ++r) {
      EXPECT_EQ(MpqOf(solution.coefficients[r]), exact.coefficients[r]) << r;
      for (int k = 0; k <= 2; ++k) {
        const mpq_class expected = r == 0 || k == 0 ? mpq_class(0) : exact.inverse[r - 1][k - 1];
        EXPECT_EQ(MpqOf(InverseNormalEntry(solution, r, k)), expected) << r << k;
      }
    }
    EXPECT_EQ(ResidualSumOfSquares(fit->basis, 2), exact.rss);
    EXPECT_EQ(fit->basis.totalSumOfSquares, squares);
    const ErrorModel model = ModelOf(*fit);
    EXPECT_EQ(model.degreesOfFreedom, 3);
    const ValueAt at = ValueWithUncertainty(fit->polynomials, model, x, 0.95);
    EXPECT_EQ(at.value, NearestDouble(ValueOf(exact, x)));
    ASSERT_TRUE(at.standardError);
    EXPECT_EQ(*at.standardError, NearestSqrt(mpq_class(exact.rss / 3 * ChristoffelOf(exact, x))));
    const ValueAt origin = ValueWithUncertainty(fit->polynomials, model, 0, 0.95);
    EXPECT_EQ(origin.value, 0);
    EXPECT_EQ(origin.standardError, 0.0);

    std::vector<DataPoint> points;
    std::vector<double> weights;
    for (const ExactPoint& p : c.points) {
      points.push_back({NearestDouble(p.x), NearestDouble(p.y)});
      weights.push_back(NearestDouble(p.w));
    }
    const OrderSelection orders = SelectOrder(fit->basis, 1, points, weights);
    ASSERT_EQ(orders.rows.size(), 2u);
    EXPECT_EQ(orders.rows[0].order, 1);
    EXPECT_EQ(orders.rows[1].degreesOfFreedom, 3);
    ASSERT_TRUE(orders.rows[1].press);
    // PRESS rests on the points as doubles: 12 digits of the exact one.
    ExpectTwelveDigits(*orders.rows[1].press, LongDouble(ExactPress(c.points, exact)), "PRESS");
    const InverseReading reading = ReadBack(*fit, model, 0.95, ValueOf(exact, x), 0, 4);
    EXPECT_TRUE(std::any_of(reading.roots.begin(), reading.roots.end(),
                            [](const InverseRoot& r) { return r.x == 2.5; }));
  }
}

TEST(FitIntervals, NoErrorsWithoutDegreesOfFreedomUnlessTheSigmasAreKnown) {
  const std::vector<ExactPoint> points{{0, 1}, {1, 3}, {2, 2}};
  const auto fit = FitOf(MomentsOf(points, 2), 2);
  ASSERT_TRUE(fit);
  const ErrorModel scaled = ModelOf(*fit);
  const ValueAt at = ValueWithUncertainty(fit->polynomials, scaled, 1, 0.95);
  EXPECT_EQ(at.value, 3);
  EXPECT_FALSE(at.standardError || at.confidence || at.prediction);
  EXPECT_FALSE(ReducedChiSquare(scaled));
  EXPECT_FALSE(CriticalValue(scaled, 0.95));
  EXPECT_FALSE(BandsOf(fit->polynomials, scaled, 0.95, 0, 2, 10));
  // Known sigmas need no residuals: at a data point of an interpolating fit
  // the variance of the fitted value is the point's own, 1.
  const ErrorModel absolute = ModelOf(*fit, true);
  const ValueAt known = ValueWithUncertainty(fit->polynomials, absolute, 1, 0.95);
  ASSERT_TRUE(known.standardError && known.confidence);
  EXPECT_EQ(*known.standardError, 1);
  EXPECT_EQ(known.confidence->second, FaithfulDouble(3 + NormalCritical(0.95)));
}

TEST(FitIntervals, ALevelNearZeroGivesAnIntervalAtTheFittedValue) {
  const Case c = Cases()[0];
  const auto fit = FitOf(MomentsOf(c.points, 1), 1);
  ASSERT_TRUE(fit);
  const ErrorModel model = ModelOf(*fit);
  // t = 1.1107e-20 (3 degrees of freedom), not 0 nor -0.
  const std::optional<double> t = CriticalValue(model, 1e-20);
  ASSERT_TRUE(t);
  EXPECT_GT(*t, 1e-20);
  EXPECT_LT(*t, 2e-20);
  const ValueAt at = ValueWithUncertainty(fit->polynomials, model, 2, 1e-20);
  ASSERT_TRUE(at.confidence && at.prediction);
  EXPECT_EQ(at.confidence->first, at.value);
  EXPECT_EQ(at.prediction->second, at.value);
}

TEST(FitIntervals, TheBandsAreTheIntervalsAtEachSample) {
  const Case c = Cases()[1];
  const auto fit = FitOf(MomentsOf(c.points, 2, c.xScale, c.yScale, c.wScale), 2);
  ASSERT_TRUE(fit);
  const ErrorModel model = ModelOf(*fit);
  const auto bands = BandsOf(fit->polynomials, model, 0.9, -1, 4, 11);
  ASSERT_TRUE(bands);
  ASSERT_EQ(bands->x.size(), 11u);
  for (std::size_t i = 0; i < bands->x.size(); ++i) {
    const ValueAt at = ValueWithUncertainty(fit->polynomials, model, mpq_class(bands->x[i]), 0.9);
    EXPECT_EQ(bands->confidenceLow[i], at.confidence->first);
    EXPECT_EQ(bands->predictionHigh[i], at.prediction->second);
    EXPECT_LT(bands->predictionLow[i], bands->confidenceLow[i]);
  }
  EXPECT_EQ(bands->x.front(), -1);
  EXPECT_EQ(bands->x.back(), 4);
}

}  // namespace
}  // namespace polyreg

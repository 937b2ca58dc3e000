// The t, p and F of a fit: the tails against mpmath's own incomplete beta and
// gamma functions at 60 digits (tests/exact/significance_reference.py, its
// output committed beside it), down to the subnormal doubles; t and F against
// the exact rational fit of tests/exact/exact_reference.h, correctly rounded.
#include "exact/significance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "exact/least_squares.h"
#include "exact/orthogonal_basis.h"
#include "exact_reference.h"

namespace polyreg {
namespace {

struct StudentCase {
  const char* tSquare;
  std::optional<long long> degrees;
  double tail;
};
struct FisherCase {
  const char* f;
  long long numerator;
  std::optional<long long> denominator;
  double tail;
};
struct FitCase {
  int power;
  double t;
  double p;
};

#include "significance_reference.inc"

mpq_class Exact(const char* text) {
  mpq_class value(text);
  value.canonicalize();
  return value;
}

// Whether `rounded` is the double nearest the exact `value` (its distance at
// most half the gap to the next double away from it).
bool NearestDouble(double rounded, const mpq_class& value) {
  const double away = std::nextafter(rounded, value > mpq_class(rounded) ? HUGE_VAL : -HUGE_VAL);
  mpq_class distance = value - mpq_class(rounded);
  mpq_class gap = mpq_class(away) - mpq_class(rounded);
  return abs(distance) * 2 <= abs(gap);
}

TEST(Significance, TailsAgreeWithAnIndependentEvaluationToTheLastBit) {
  for (const StudentCase& c : kStudentCases) {
    SCOPED_TRACE(std::string(c.tSquare) + " dof " +
                 (c.degrees ? std::to_string(*c.degrees) : "normal"));
    EXPECT_EQ(StudentTail(Exact(c.tSquare), c.degrees), c.tail);
  }
  for (const FisherCase& c : kFisherCases) {
    SCOPED_TRACE(std::string(c.f) + " on " + std::to_string(c.numerator) + ", " +
                 (c.denominator ? std::to_string(*c.denominator) : "infinity"));
    EXPECT_EQ(FisherTail(Exact(c.f), c.numerator, c.denominator), c.tail);
  }
  EXPECT_EQ(StudentTail(0, 5), 1);
  EXPECT_EQ(FisherTail(0, 2, 5), 1);
}

const std::vector<ExactPoint> kPoints{{0, Exact("11/10")}, {1, Exact("28/10")}, {2, Exact("51/10")},
                                      {3, Exact("63/10")}, {4, Exact("79/10")}, {5, Exact("87/10")},
                                      {6, Exact("98/10")}, {7, Exact("106/10")}};

struct Solved {
  LeastSquaresSolution solution;
  OrthogonalBasis basis;
};

Solved Solve(const std::vector<ExactPoint>& points, int order) {
  const IntegerMoments moments = MomentsOf(points, order, 1, Exact("1/10"));
  return {*SolveLeastSquares(moments, order), *OrthogonalBasisOf(moments, order)};
}

TEST(Significance, TAndFOfAFitCorrectlyRoundedWithTheirPValues) {
  const Solved fit = Solve(kPoints, 2);
  const ErrorModel model = ErrorModelOf(fit.basis, 2, false, 1);
  const Significance s = SignificanceOf(fit.solution, model);
  const RationalFit exact = RationalFitOf(kPoints, 2);
  const mpq_class variance = exact.rss / 5;
  ASSERT_EQ(s.tValues.size(), 3u);
  for (const FitCase& c : kFitCases) {
    SCOPED_TRACE(c.power);
    const mpq_class b = exact.coefficients[c.power];
    ASSERT_TRUE(s.tValues[c.power] && s.pValues[c.power]);
    const double t = *s.tValues[c.power];
    // t^2 correctly rounded through its root: t and its neighbours bracket it.
    const mpq_class tSquare = b * b / (variance * exact.inverse[c.power][c.power]);
    const double up = std::nextafter(std::fabs(t), HUGE_VAL);
    const double down = std::nextafter(std::fabs(t), 0.0);
    const mpq_class high = (mpq_class(std::fabs(t)) + mpq_class(up)) / 2;
    const mpq_class low = (mpq_class(std::fabs(t)) + mpq_class(down)) / 2;
    EXPECT_TRUE(low * low <= tSquare && tSquare <= high * high) << t;
    EXPECT_EQ(t, c.t);
    EXPECT_EQ(*s.pValues[c.power], c.p);
  }
  mpq_class mean = 0;
  for (const ExactPoint& p : kPoints) {
    mean += p.y / 8;
  }
  mpq_class tss = 0;
  for (const ExactPoint& p : kPoints) {
    tss += (p.y - mean) * (p.y - mean);
  }
  ASSERT_TRUE(s.fStatistic && s.fPValue);
  EXPECT_TRUE(NearestDouble(*s.fStatistic, (tss - exact.rss) / 2 / variance));
  EXPECT_EQ(*s.fStatistic, kFitF);
  EXPECT_EQ(*s.fPValue, kFitFPValue);
  EXPECT_EQ(s.fNumeratorDegrees, 2);
  EXPECT_EQ(s.fDenominatorDegrees, 5);
}

// Known sigmas: t referred to the normal, F to chi^2 over its terms.
TEST(Significance, AbsoluteSigmasReferToTheNormalAndChiSquare) {
  const Solved fit = Solve(kPoints, 2);
  const Significance s = SignificanceOf(fit.solution, ErrorModelOf(fit.basis, 2, true, 1));
  const RationalFit exact = RationalFitOf(kPoints, 2);
  for (int k = 0; k <= 2; ++k) {
    const mpq_class tSquare = exact.coefficients[k] * exact.coefficients[k] / exact.inverse[k][k];
    ASSERT_TRUE(s.pValues[k]);
    EXPECT_EQ(*s.pValues[k], StudentTail(tSquare, std::nullopt)) << k;
  }
  EXPECT_FALSE(s.fDenominatorDegrees);
  ASSERT_TRUE(s.fStatistic);
  EXPECT_TRUE(NearestDouble(*s.fStatistic, (RationalFitOf(kPoints, 0).rss - exact.rss) / 2));
}

TEST(Significance, NoneWithoutScatterOrDegreesOrTermsToTest) {
  struct Case {
    const char* name;
    std::vector<ExactPoint> points;
    int order;
  };
  const std::vector<Case> cases = {
      {"on a line", {{0, 1}, {1, 3}, {2, 5}, {3, 7}}, 1},
      {"no degrees of freedom", {{0, 1}, {1, 3}, {2, 4}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Solved fit = Solve(c.points, c.order);
    const Significance s = SignificanceOf(fit.solution, ErrorModelOf(fit.basis, c.order, false, 1));
    for (int k = 0; k <= c.order; ++k) {
      EXPECT_FALSE(s.tValues[k] || s.pValues[k]) << k;
    }
    EXPECT_FALSE(s.fStatistic || s.fPValue);
  }
  const Solved constant = Solve(kPoints, 0);
  const Significance s =
      SignificanceOf(constant.solution, ErrorModelOf(constant.basis, 0, false, 1));
  EXPECT_TRUE(s.tValues[0]);
  EXPECT_FALSE(s.fStatistic);
}

}  // namespace
}  // namespace polyreg

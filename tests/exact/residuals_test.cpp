// The diagnostics of each point against the exact rational fit of
// tests/exact/exact_reference.h, to 12 significant digits: unweighted,
// weighted (scaled and with known sigmas) and through the origin; and the
// values that do not exist.
#include "exact/residuals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>
#include <vector>

#include "exact/orthogonal_basis.h"
#include "exact_reference.h"
#include "support/exact_decimal.h"

namespace polyreg {
namespace {

// A decimal without exponent as the reader scans it; views of `text`, which
// must outlive it.
DecimalNumber DecimalOf(std::string_view text) {
  DecimalNumber number;
  number.negative = text.front() == '-';
  if (number.negative) {
    text.remove_prefix(1);
  }
  const std::size_t dot = text.find('.');
  number.integer = text.substr(0, dot);
  if (dot != std::string_view::npos) {
    number.fraction = text.substr(dot + 1);
  }
  number.exponent = -static_cast<int>(number.fraction.size());
  return number;
}

struct TextPoint {
  const char* x;
  const char* y;
  const char* sigma;
};

// A parabola with a scatter and one point far off it (x = 5).
const std::vector<TextPoint> kPoints{
    {"0", "1.2", "0.5"}, {"1", "2.9", "1"},  {"2", "5.1", "0.5"},     {"3", "8.8", "2"},
    {"4", "13.1", "1"},  {"5", "24.5", "1"}, {"6.5", "28.9", "0.25"}, {"8", "41.7", "1"}};

struct Case {
  const char* name;
  bool weighted;
  bool absolute;
  bool intercept;
};

TEST(Residuals, EveryValueOfEveryPointAgainstTheExactFit) {
  const int order = 2;
  for (const Case& c :
       {Case{"unweighted", false, false, true}, Case{"weighted", true, false, true},
        Case{"known sigmas", true, true, true}, Case{"through the origin", false, false, false}}) {
    SCOPED_TRACE(c.name);
    std::vector<ExactPoint> exact;
    for (const TextPoint& p : kPoints) {
      const mpq_class sigma = testing::ExactDecimal(p.sigma);
      exact.push_back({testing::ExactDecimal(p.x), testing::ExactDecimal(p.y),
                       c.weighted ? mpq_class(1 / (sigma * sigma)) : mpq_class(1)});
    }
    // x in halves, y in tenths, w in sixteenths.
    const IntegerMoments moments =
        MomentsOf(exact, order, mpq_class(1, 2), mpq_class(1, 10), mpq_class(1, 16));
    const auto basis = OrthogonalBasisOf(moments, order, c.intercept);
    ASSERT_TRUE(basis);
    const ErrorModel model = ErrorModelOf(*basis, order, c.absolute, 1);
    const ResidualDiagnostics diagnostics(*basis, order, model);
    const int lowest = c.intercept ? 0 : 1;
    const int p = order + 1 - lowest;
    EXPECT_EQ(diagnostics.Parameters(), p);
    const RationalFit fit = RationalFitOf(exact, order, lowest);
    const long dof = static_cast<long>(exact.size()) - p;
    const mpq_class variance = c.absolute ? mpq_class(1) : mpq_class(fit.rss / dof);
    for (std::size_t i = 0; i < kPoints.size(); ++i) {
      SCOPED_TRACE(i);
      const ExactPoint& e = exact[i];
      const std::optional<DecimalNumber> sigma =
          c.weighted ? std::optional(DecimalOf(kPoints[i].sigma)) : std::nullopt;
      const PointResidual point =
          diagnostics.Of(DecimalOf(kPoints[i].x), DecimalOf(kPoints[i].y), sigma);
      const mpq_class fitted = ValueOf(fit, e.x);
      const mpq_class residual = e.y - fitted;
      const mpq_class h = e.w * ChristoffelOf(fit, e.x);
      ExpectTwelveDigits(point.fitted, LongDouble(fitted), "fitted");
      ExpectTwelveDigits(point.residual, LongDouble(residual), "residual");
      ExpectTwelveDigits(point.leverage, LongDouble(h), "leverage");
      const mpq_class r2 = e.w * residual * residual / (variance * (1 - h));
      const long double sign = residual < 0 ? -1 : 1;
      ASSERT_TRUE(point.standardized && point.studentized && point.cooksDistance);
      ExpectTwelveDigits(*point.standardized, sign * std::sqrt(LongDouble(r2)), "standardized");
      const mpq_class deleted =
          c.absolute
              ? variance
              : mpq_class((dof * variance - e.w * residual * residual / (1 - h)) / (dof - 1));
      ExpectTwelveDigits(*point.studentized, sign * std::sqrt(LongDouble(r2 * variance / deleted)),
                         "studentized");
      ExpectTwelveDigits(*point.cooksDistance, LongDouble(r2 * h / (p * (1 - h))), "Cook's D");
      EXPECT_EQ(point.normalized.has_value(), c.weighted);
      if (c.weighted) {
        ExpectTwelveDigits(*point.normalized, LongDouble(residual) / std::sqrt(LongDouble(1 / e.w)),
                           "normalized");
      }
    }
  }
}

// Points on a line: no scatter, no scaled values; a point that alone fixes
// the fit (leverage 1): none either; one degree of freedom: no studentized.
TEST(Residuals, NoneWhereTheyDoNotExist) {
  struct NoneCase {
    const char* name;
    std::vector<TextPoint> points;
    int order;
    std::size_t point;
    bool standardized;
    bool studentized;
  };
  const std::vector<NoneCase> cases = {
      {"on a line",
       {{"0", "1", ""}, {"1", "3", ""}, {"2", "5", ""}, {"3", "7", ""}},
       1,
       1,
       false,
       false},
      {"leverage 1",
       {{"0", "1", ""}, {"0", "2", ""}, {"0", "4", ""}, {"5", "3", ""}},
       1,
       3,
       false,
       false},
      {"one degree left", {{"0", "1", ""}, {"1", "3", ""}, {"2", "4", ""}}, 1, 1, true, false},
  };
  for (const NoneCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ExactPoint> exact;
    for (const TextPoint& p : c.points) {
      exact.push_back({testing::ExactDecimal(p.x), testing::ExactDecimal(p.y)});
    }
    const auto basis = OrthogonalBasisOf(MomentsOf(exact, c.order), c.order);
    ASSERT_TRUE(basis);
    const ResidualDiagnostics diagnostics(*basis, c.order, ErrorModelOf(*basis, c.order, false, 1));
    const PointResidual point = diagnostics.Of(DecimalOf(c.points[c.point].x),
                                               DecimalOf(c.points[c.point].y), std::nullopt);
    EXPECT_EQ(point.standardized.has_value(), c.standardized);
    EXPECT_EQ(point.cooksDistance.has_value(), c.standardized);
    EXPECT_EQ(point.studentized.has_value(), c.studentized);
  }
}

}  // namespace
}  // namespace polyreg

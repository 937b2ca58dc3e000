// The diagnostics of each point against the exact rational fit of
// tests/exact/exact_reference.h: every value must be the nearest double of
// its exact value (checked in exact rationals against the halfway points
// beside it), on generated data of every kind: scatter, weights, known sigmas,
// through the origin, dates, exact zeros, cancellation beyond the bounded
// evaluation's digits, a high order far from 0; both as the command
// evaluates (bounded, exact where in doubt) and exactly throughout. And the
// values that do not exist.
#include "exact/residuals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "exact/fit_polynomials.h"
#include "exact/least_squares.h"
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

// integer / 10^decimals written out.
std::string DecimalText(const mpz_class& integer, int decimals) {
  std::string digits = mpz_class(abs(integer)).get_str();
  if (static_cast<int>(digits.size()) <= decimals) {
    digits.insert(0, static_cast<std::size_t>(decimals + 1) - digits.size(), '0');
  }
  if (decimals > 0) {
    digits.insert(digits.size() - static_cast<std::size_t>(decimals), ".");
  }
  return (integer < 0 ? "-" : "") + digits;
}

mpq_class Exactly(double d) {
  return mpq_class(d);
}

// `got` is the nearest double of `exact`: it lies between the halfway points
// to got's neighbours (ties aside, which these values never meet).
void ExpectNearest(double got, const mpq_class& exact, const char* what) {
  SCOPED_TRACE(what);
  if (exact == 0) {
    EXPECT_EQ(got, 0);
    EXPECT_FALSE(std::signbit(got)) << "-0 for an exact 0";
    return;
  }
  ASSERT_TRUE(std::isfinite(got)) << got;
  const double inf = std::numeric_limits<double>::infinity();
  const mpq_class below = (Exactly(got) + Exactly(std::nextafter(got, -inf))) / 2;
  const mpq_class above = (Exactly(got) + Exactly(std::nextafter(got, inf))) / 2;
  EXPECT_TRUE(below <= exact && exact <= above)
      << got << " is not the nearest double of " << exact.get_d() << " (" << exact << ")";
}

// `got` is the nearest double of sign * sqrt(square).
void ExpectNearestRoot(double got, const mpq_class& square, int sign, const char* what) {
  SCOPED_TRACE(what);
  if (square == 0 || sign == 0) {
    EXPECT_EQ(got, 0);
    EXPECT_FALSE(std::signbit(got));
    return;
  }
  ASSERT_TRUE(std::isfinite(got)) << got;
  EXPECT_EQ(got < 0 ? -1 : 1, sign) << got;
  const double root = std::fabs(got);
  const double inf = std::numeric_limits<double>::infinity();
  const mpq_class below = (Exactly(root) + Exactly(std::nextafter(root, 0.0))) / 2;
  const mpq_class above = (Exactly(root) + Exactly(std::nextafter(root, inf))) / 2;
  EXPECT_TRUE(below * below <= square && square <= above * above)
      << got << " is not the nearest double of the root of " << square.get_d();
}

struct TextPoint {
  std::string x;
  std::string y;
  std::string sigma;  // weighted cases
};

struct Case {
  const char* name;
  std::vector<TextPoint> points;
  int order;
  bool weighted = false;
  bool absolute = false;
  bool intercept = true;
  long long xDivisor = 1;  // x of dates: seconds over a day
  // Whether some point needs the exact evaluation, and whether some does not.
  bool someExact = false;
  bool someBounded = true;
};

// y = b0 + b1 x + b2 x^2 + noise at x = 0.00 .. 9.99 (2 decimals), y to 3
// decimals, sigma of a few values whose 1/sigma^2 are multiples of 1/400.
std::vector<TextPoint> Scatter(std::mt19937_64& random, int count, bool withSigma) {
  const char* const sigmas[] = {"0.5", "1", "2", "0.25", "4", "0.2", "5"};
  std::uniform_int_distribution<int> xs(0, 999);
  std::uniform_int_distribution<int> noise(-2000, 2000);
  std::uniform_int_distribution<int> pick(0, 6);
  std::vector<TextPoint> points;
  for (int i = 0; i < count; ++i) {
    const int x = xs(random);  // hundredths
    // 1.5 + 0.8 x - 0.03 x^2 in thousandths: 1500 + 8 x - 3 x^2 / 1000 ...
    const mpz_class y = mpz_class(1500) + 8 * x - (3 * x * x) / 1000 + noise(random);
    points.push_back({DecimalText(x, 2), DecimalText(y, 3), withSigma ? sigmas[pick(random)] : ""});
  }
  return points;
}

// Points at centre + k step whose residuals are exactly `noise` (k and noise
// antisymmetric: the noise is orthogonal to 1, x and x^2), y = base + slope x
// + noise scale. Text to `decimals` decimals.
std::vector<TextPoint> Orthogonal(const std::vector<int>& ks, const std::vector<int>& noise,
                                  const std::string& centre, const std::string& step,
                                  const std::string& base, const std::string& noiseScale,
                                  int decimals) {
  const mpq_class c = testing::ExactDecimal(centre);
  const mpq_class h = testing::ExactDecimal(step);
  const mpq_class b = testing::ExactDecimal(base);
  const mpq_class s = testing::ExactDecimal(noiseScale);
  mpz_class unit;
  mpz_ui_pow_ui(unit.get_mpz_t(), 10, static_cast<unsigned long>(decimals));
  const auto text = [&](const mpq_class& q) {
    const mpq_class scaled = q * unit;
    EXPECT_EQ(scaled.get_den(), 1);
    return DecimalText(scaled.get_num(), decimals);
  };
  std::vector<TextPoint> points;
  for (std::size_t i = 0; i < ks.size(); ++i) {
    const mpq_class x = c + ks[i] * h;
    points.push_back({text(x), text(b + 3 * x + noise[i] * s), ""});
  }
  return points;
}

// Seconds since an origin, irregular; y to 2 decimals.
std::vector<TextPoint> Dates(std::mt19937_64& random, int count) {
  std::uniform_int_distribution<int> gaps(1, 200000);
  std::uniform_int_distribution<int> ys(-5000, 5000);
  std::vector<TextPoint> points;
  long seconds = 0;
  for (int i = 0; i < count; ++i) {
    seconds += gaps(random);
    points.push_back({std::to_string(seconds), DecimalText(ys(random) + seconds / 1000, 2), ""});
  }
  return points;
}

// x = 1000000 + k/10, a smooth y: an order that spends the digits.
std::vector<TextPoint> FarFromZero(std::mt19937_64& random, int count) {
  std::uniform_int_distribution<int> noise(-99, 99);
  std::vector<TextPoint> points;
  for (int k = 0; k < count; ++k) {
    const mpz_class y = mpz_class(k * k * k) - 40 * k * k + noise(random);
    points.push_back({DecimalText(10000000 + k, 1), DecimalText(y, 2), ""});
  }
  return points;
}

std::vector<Case> Cases() {
  std::mt19937_64 random(20240501);
  const std::vector<int> five{-2, -1, 0, 1, 2};
  const std::vector<int> fiveNoise{1, -2, 0, 2, -1};  // 0 at the middle
  const std::vector<int> six{-5, -3, -1, 1, 3, 5};
  const std::vector<int> sixNoise{1, -1, -2, 2, 1, -1};
  std::vector<Case> cases;
  cases.push_back({"scatter", Scatter(random, 40, false), 3});
  cases.push_back({"weighted", Scatter(random, 30, true), 2, true});
  cases.push_back({"known sigmas", Scatter(random, 30, true), 2, true, true});
  cases.push_back({"through the origin", Scatter(random, 30, false), 2, false, false, false});
  cases.push_back({"dates", Dates(random, 25), 2, false, false, true, 86400});
  cases.push_back({"an exact zero",
                   Orthogonal(five, fiveNoise, "1234.567", "0.013", "98.76", "0.0001", 4), 2, false,
                   false, true, 1, true});
  cases.push_back({"cancellation of 12 digits",
                   Orthogonal(six, sixNoise, "1000000", "0.001", "1000000", "0.000001", 6), 2});
  // y of 42 digits: more than the ball's bits hold exactly.
  cases.push_back(
      {"cancellation of 30 digits",
       Orthogonal(six, sixNoise, "7", "1", "1" + std::string(20, '0'), "0.000000001", 21), 2, false,
       false, true, 1, true, false});
  cases.push_back(
      {"cancellation of 70 digits",
       Orthogonal(six, sixNoise, "5", "1", "1" + std::string(60, '0'), "0.0000000001", 10), 2,
       false, false, true, 1, true, false});
  cases.push_back({"order 8 far from 0", FarFromZero(random, 40), 8});
  return cases;
}

// The exact points of a case and the units of their integer sums.
struct ExactData {
  std::vector<ExactPoint> points;
  mpq_class xUnit, yUnit, wUnit;
};

ExactData ExactDataOf(const Case& c) {
  ExactData data;
  const mpz_class divisor(static_cast<long>(c.xDivisor));
  int xDecimals = 0;
  int yDecimals = 0;
  for (const TextPoint& p : c.points) {
    const mpq_class sigma = c.weighted ? testing::ExactDecimal(p.sigma) : mpq_class(1);
    data.points.push_back({mpq_class(testing::ExactDecimal(p.x) / divisor),
                           testing::ExactDecimal(p.y), mpq_class(1 / (sigma * sigma))});
    xDecimals = std::max(xDecimals, static_cast<int>(DecimalOf(p.x).fraction.size()));
    yDecimals = std::max(yDecimals, static_cast<int>(DecimalOf(p.y).fraction.size()));
  }
  const auto unit = [](int decimals) {
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(decimals));
    return mpq_class(1, power);
  };
  data.xUnit = unit(xDecimals) / divisor;
  data.yUnit = unit(yDecimals);
  data.wUnit = mpq_class(1, 400);
  return data;
}

TEST(Residuals, EveryValueIsTheNearestDoubleOfItsExactValue) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const ExactData data = ExactDataOf(c);
    const IntegerMoments moments =
        MomentsOf(data.points, c.order, data.xUnit, data.yUnit, data.wUnit);
    const auto basis = OrthogonalBasisOf(moments, c.order, c.intercept);
    const auto solution = SolveLeastSquares(moments, c.order, c.intercept);
    ASSERT_TRUE(basis && solution);
    const ErrorModel model = ErrorModelOf(*basis, c.order, c.absolute, 1);
    const int lowest = c.intercept ? 0 : 1;
    const int p = c.order + 1 - lowest;
    const RationalFit fit = RationalFitOf(data.points, c.order, lowest);
    const long dof = static_cast<long>(data.points.size()) - p;
    const mpq_class variance = c.absolute ? mpq_class(1) : mpq_class(fit.rss / dof);
    for (const bool exactOnly : {false, true}) {
      SCOPED_TRACE(exactOnly ? "exactly" : "bounded");
      const ResidualDiagnostics diagnostics(*basis, FitPolynomialsOf(*solution), model, exactOnly);
      EXPECT_EQ(diagnostics.Parameters(), p);
      for (std::size_t i = 0; i < c.points.size(); ++i) {
        SCOPED_TRACE(i);
        const ExactPoint& e = data.points[i];
        const std::optional<DecimalNumber> sigma =
            c.weighted ? std::optional(DecimalOf(c.points[i].sigma)) : std::nullopt;
        const PointResidual point =
            diagnostics.Of(DecimalOf(c.points[i].x), DecimalOf(c.points[i].y), sigma, c.xDivisor);
        const mpq_class fitted = ValueOf(fit, e.x);
        const mpq_class residual = e.y - fitted;
        const mpq_class h = e.w * ChristoffelOf(fit, e.x);
        ExpectNearest(point.fitted, fitted, "fitted");
        ExpectNearest(point.residual, residual, "residual");
        ExpectNearest(point.leverage, h, "leverage");
        const int sign = sgn(residual);
        const mpq_class r2 = e.w * residual * residual / (variance * (1 - h));
        ASSERT_TRUE(point.standardized && point.studentized && point.cooksDistance);
        ExpectNearestRoot(*point.standardized, r2, sign, "standardized");
        const mpq_class deleted =
            c.absolute
                ? variance
                : mpq_class((dof * variance - e.w * residual * residual / (1 - h)) / (dof - 1));
        ExpectNearestRoot(*point.studentized, mpq_class(r2 * variance / deleted), sign,
                          "studentized");
        ExpectNearest(*point.cooksDistance, mpq_class(r2 * h / (p * (1 - h))), "Cook's D");
        EXPECT_EQ(point.normalized.has_value(), c.weighted);
        if (c.weighted) {
          ExpectNearest(*point.normalized,
                        mpq_class(residual / testing::ExactDecimal(c.points[i].sigma)),
                        "normalized");
        }
      }
      const auto count = static_cast<long long>(c.points.size());
      if (exactOnly) {
        EXPECT_EQ(diagnostics.ExactPoints(), count);
      } else {
        EXPECT_EQ(diagnostics.ExactPoints() > 0, c.someExact);
        EXPECT_EQ(diagnostics.ExactPoints() < count, c.someBounded);
      }
    }
  }
}

// Points on a line: no scatter, no scaled values; a point that alone fixes
// the fit (leverage 1): none either; one degree of freedom: no studentized;
// the fit without the point passes through all the others: none either.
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
      {"the others on a line",
       {{"0", "1", ""}, {"1", "3", ""}, {"2", "5", ""}, {"3", "9", ""}},
       1,
       3,
       true,
       false},
  };
  for (const NoneCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ExactPoint> exact;
    for (const TextPoint& p : c.points) {
      exact.push_back({testing::ExactDecimal(p.x), testing::ExactDecimal(p.y)});
    }
    const IntegerMoments moments = MomentsOf(exact, c.order);
    const auto basis = OrthogonalBasisOf(moments, c.order);
    const auto solution = SolveLeastSquares(moments, c.order);
    ASSERT_TRUE(basis && solution);
    for (const bool exactOnly : {false, true}) {
      const ResidualDiagnostics diagnostics(*basis, FitPolynomialsOf(*solution),
                                            ErrorModelOf(*basis, c.order, false, 1), exactOnly);
      const PointResidual point = diagnostics.Of(DecimalOf(c.points[c.point].x),
                                                 DecimalOf(c.points[c.point].y), std::nullopt);
      EXPECT_EQ(point.standardized.has_value(), c.standardized);
      EXPECT_EQ(point.cooksDistance.has_value(), c.standardized);
      EXPECT_EQ(point.studentized.has_value(), c.studentized);
    }
  }
}

}  // namespace
}  // namespace polyreg

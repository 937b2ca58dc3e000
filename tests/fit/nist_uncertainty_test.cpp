// The uncertainty of the fits through the intervals' own path
// (exact/fit_intervals.h, exact/orthogonal_basis.h) on the seven NIST
// polynomial sets: the certified standard deviations of the estimates and the
// residual standard deviation to 13 significant digits; a prediction at a data
// point whose standard error follows from them; PRESS of Filip against the
// exact rational leave-one-out sum.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "exact/fit_intervals.h"
#include "exact/fit_polynomials.h"
#include "exact/least_squares.h"
#include "exact/order_selection.h"
#include "exact/orthogonal_basis.h"
#include "fit/data_reader.h"
#include "support/exact_decimal.h"

namespace polyreg {
namespace {

// Both tests read a NIST set into moments, derive from them a least-squares solution and an
// orthogonal basis, and check the uncertainties that come out. The first takes its known answers
// from the certified JSON file. The second computes its own in rational arithmetic from the
// decimal text of the data, so rounding enters only in the final comparison. Paths are relative,
// so the tests must run from the source root.
void ExpectDigits(double computed, const std::string& certifiedText, const std::string& what) {
  SCOPED_TRACE(what + ", certified " + certifiedText);
  const double certified = std::strtod(certifiedText.c_str(), nullptr);
  if (certified == 0) {
    EXPECT_EQ(computed, 0);
    return;
  }
  // The bound is relative to the certified value: for 200 it allows a difference of 1e-10. A
  // certified zero would leave no room at all, so it is handled above as an exact match.
  EXPECT_LE(std::fabs(computed - certified), 5e-13 * std::fabs(certified)) << computed;
}

TEST(NistUncertainty, CertifiedStandardDeviationsThroughTheIntervalsPath) {
  std::ifstream file("tests/fit/nist/certified.json");
  ASSERT_TRUE(file) << "run from the source root";
  const nlohmann::json certified = nlohmann::json::parse(file);
  for (const auto& [name, values] : certified.items()) {
    SCOPED_TRACE(name);
    DataOptions options;
    options.order = values["degree"];
    const int order = options.order;
    const DataSet data = ReadDataFile("tests/fit/nist/" + name + ".csv", options);
    ASSERT_EQ(data.error, "");
    const auto fit = SolveLeastSquares(data.moments, order);
    const auto basis = OrthogonalBasisOf(data.moments, order);
    ASSERT_TRUE(fit && basis);
    const ErrorModel model = ErrorModelOf(*basis, order, false, 1);
    const auto errors = CoefficientErrors(*fit, model);
    for (int k = 0; k <= order; ++k) {
      ASSERT_TRUE(errors[k]);
      ExpectDigits(*errors[k], values["standard_deviations"][k], "B" + std::to_string(k));
    }
    const OrderSelection table = SelectOrder(*basis, order, {}, {});
    if (values.contains("residual_standard_deviation")) {
      ASSERT_TRUE(table.rows[0].residualStandardDeviation);
      ExpectDigits(*table.rows[0].residualStandardDeviation, values["residual_standard_deviation"],
                   "residual standard deviation");
    }
    // At x = 0 the fitted value is B0 and its standard error B0's.
    const ValueAt at = ValueWithUncertainty(FitPolynomialsOf(*fit), model, 0, 0.95);
    ExpectDigits(at.value, values["coefficients"][0], "p(0)");
    ASSERT_TRUE(at.standardError);
    ExpectDigits(*at.standardError, values["standard_deviations"][0], "standard error of p(0)");
  }
}

using testing::ExactDecimal;

TEST(NistUncertainty, PressOfFilipAgainstTheExactLeaveOneOutSum) {
  const std::string path = "tests/fit/nist/Filip.csv";
  DataOptions options;
  options.order = 10;
  // PRESS adds up one term per point, which the moments cannot supply, so the reader must keep the
  // points.
  options.keepPoints = true;
  const DataSet data = ReadDataFile(path, options);
  ASSERT_EQ(data.error, "");
  const auto fit = SolveLeastSquares(data.moments, 10);
  const auto basis = OrthogonalBasisOf(data.moments, 10);
  ASSERT_TRUE(fit && basis);
  const OrderSelection table = SelectOrder(*basis, 10, data.points, {});
  ASSERT_TRUE(table.rows[0].press);
  // PRESS = sum (r_i / (1 - h_ii))^2, h_ii = v_i^T (X^T X)^-1 v_i, exactly.
  std::ifstream file(path);
  std::string line;
  // Skips the heading, which is not a number.
  std::getline(file, line);
  std::vector<std::vector<mpq_class>> inverse(11, std::vector<mpq_class>(11));
  for (int r = 0; r <= 10; ++r) {
    for (int c = 0; c <= 10; ++c) {
      const Ratio entry = InverseNormalEntry(*fit, r, c);
      inverse[r][c] = mpq_class(entry.num, entry.den);
      // GMP does not reduce a fraction built from two integers, yet its rational arithmetic
      // requires lowest terms.
      inverse[r][c].canonicalize();
    }
  }
  mpq_class press = 0;
  while (std::getline(file, line)) {
    if (line.empty()) {
      continue;
    }
    const std::size_t comma = line.find(',');
    const mpq_class x = ExactDecimal(line.substr(0, comma));
    const mpq_class y = ExactDecimal(line.substr(comma + 1));
    // Becomes the row of powers 1, x, x^2 up to x^10; each entry is the one before times x, so x =
    // 2 gives 1, 2, 4 and on to 1024.
    std::vector<mpq_class> v{1};
    for (int k = 1; k <= 10; ++k) {
      v.push_back(v.back() * x);
    }
    mpq_class value = 0;
    mpq_class leverage = 0;
    for (int r = 0; r <= 10; ++r) {
      mpq_class c(fit->coefficients[r].num, fit->coefficients[r].den);
      c.canonicalize();
      value += c * v[r];
      for (int k = 0; k <= 10; ++k) {
        leverage += v[r] * inverse[r][k] * v[k];
      }
    }
    // Dividing by 1 - h turns the residual into the one the point would have if it were left out
    // of the fit, with no refitting. With order 0 and y of 2 and 4, h is 1/2 and the residuals -1
    // and 1 become -2 and 2, so PRESS is 8. A leverage of exactly 1 would divide by zero.
    const mpq_class deleted = (y - value) / (1 - leverage);
    press += deleted * deleted;
  }
  EXPECT_LE(std::fabs(*table.rows[0].press - press.get_d()), 1e-12 * press.get_d())
      << *table.rows[0].press << " against " << press.get_d();
}

}  // namespace
}  // namespace polyreg

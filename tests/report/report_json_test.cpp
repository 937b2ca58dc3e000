#include "report/report_json.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace polyreg {
namespace {

TEST(ReportJson, ShortestDecimals) {
  // Covers the sign of negative zero, both notations and the extremes of the range.
  // 0.30000000000000004 needs all 17 digits, since 0.3 reads back as a different double.
  const std::pair<double, const char*> cases[] = {
      {0.1, "0.1"},
      {100, "100"},
      {-0.0, "-0"},
      {1e300, "1e+300"},
      {123456789012345680, "123456789012345680"},
      {0.30000000000000004, "0.30000000000000004"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(ShortestDecimal(value), text);
  }
}

// JSON has no infinity: what is not a finite double is null where it stands,
// and listed by its JSON pointer with the word the text prints for it.
TEST(ReportJson, NumbersBeyondTheDoublesAreNullAndListed) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  nlohmann::ordered_json document;
  document["finite"] = 1.5;
  document["matrix"] = {{1.0, -kInf}, {kInf, 2.0}};
  document["a/b~c"] = {{"deep", std::nan("")}};
  const std::string text = JsonText(document);
  const nlohmann::json read = nlohmann::json::parse(text);  // throws on a token that is not JSON
  EXPECT_EQ(read["finite"], 1.5);
  EXPECT_EQ(read["matrix"], nlohmann::json::parse("[[1, null], [null, 2]]"));
  EXPECT_EQ(read["a/b~c"]["deep"], nullptr);
  const nlohmann::json expected = nlohmann::json::parse(R"([
    {"at": "/matrix/0/1", "value": "-inf", "reason": "its magnitude is beyond the largest double"},
    {"at": "/matrix/1/0", "value": "inf", "reason": "its magnitude is beyond the largest double"},
    {"at": "/a~1b~0c/deep", "value": "nan",
     "reason": "not a number: made of values beyond the doubles"}])");
  EXPECT_EQ(read["non_finite"], expected) << text;
  document.erase("matrix");
  document.erase("a/b~c");
  EXPECT_EQ(JsonText(document), "{\"finite\": 1.5}\n");  // nothing listed when all is finite
}

// The exact line is y = -2/3 + 2.5x. The intercept given here is the double next to the nearest
// one, so it earns 15.95 trusted digits, while the exact slope gets 17.
ReportedFit SmallFit() {
  ReportedFit fit;
  fit.points = {{1, 2}, {2, 4}, {3, 7}};
  fit.order = 1;
  fit.coefficients = std::vector<double>{-0.6666666666666667, 2.5};
  fit.analysis = AnalyseFit(fit.points, fit.order, *fit.coefficients);
  // Needs the analysis of the line above. The y is 13/3 in single precision, off by about 1.6e-7,
  // hence the 7.4 trusted digits in the document.
  fit.evaluations = {Evaluate(fit.analysis, *fit.coefficients, 2, 4.333333492279053)};
  return fit;
}

// The whole document of one fit: the names in their order, every number as
// the shortest decimal of its double, null for what does not exist.
TEST(ReportJson, Document) {
  // One point for two coefficients: the degrees of freedom are 1 - 2 = -1. The coefficients are
  // left unset and come out as null, while the analysis still supplies the warning.
  ReportedFit failed;
  failed.points = {{5, 1}};
  failed.order = 1;
  failed.analysis = AnalyseFit(failed.points, 1, {});
  failed.error = "Overflow in module KESTORAN at address 0105:0042";
  const ReportedFit fits[] = {SmallFit(), failed};
  // Compared as text because parsing would hide the order of the keys and the spelling of the
  // numbers.
  EXPECT_EQ(ReportJson(fits, "1.2.3"), R"({
  "program": "polyreg",
  "version": "1.2.3",
  "fits": [
    {
      "points": [[1, 2], [2, 4], [3, 7]],
      "order": 1,
      "coefficients": [-0.6666666666666667, 2.5],
      "reference_coefficients": [-0.6666666666666666, 2.5],
      "trusted_digits": [15.954589770191003, 17],
      "standard_errors": [0.6236095644623235, 0.28867513459481287],
      "residual_sum_of_squares": 0.16666666666666666,
      "residual_standard_deviation": 0.408248290463863,
      "r_squared": 0.9868421052631579,
      "adjusted_r_squared": 0.9736842105263158,
      "degrees_of_freedom": 1,
      "condition_number": 66.66666666666667,
      "warnings": [],
      "evaluations": [
        {"x": 2, "y": 4.333333492279053, "polynomial_y": 4.333333333333333, "reference_y": 4.333333333333333, "trusted_digits": 7.4355732612504415}
      ],
      "error": null
    },
    {
      "points": [[5, 1]],
      "order": 1,
      "coefficients": null,
      "reference_coefficients": [null, null],
      "trusted_digits": [null, null],
      "standard_errors": [null, null],
      "residual_sum_of_squares": null,
      "residual_standard_deviation": null,
      "r_squared": null,
      "adjusted_r_squared": null,
      "degrees_of_freedom": -1,
      "condition_number": null,
      "warnings": ["the points cannot determine a polynomial of order 1: that needs 2 different x values, and they have 1"],
      "evaluations": [],
      "error": "Overflow in module KESTORAN at address 0105:0042"
    }
  ]
}
)");
}

// Every number reads back to the very double that was written; a value that
// is not finite is null.
TEST(ReportJson, NumbersReadBackExactly) {
  ReportedFit fit = SmallFit();
  const double values[] = {0.1, 1.0 / 3, 5e-324, -1.7976931348623157e308, 2.5e-8, 1e22};
  for (const double value : values) {
    fit.evaluations.push_back(
        {.x = value, .y = -value, .polynomialY = {}, .referenceY = {}, .trustedDigits = {}});
  }
  // JSON has no notation for infinity or NaN. Added last, so back() finds it below.
  fit.evaluations.push_back(
      {.x = INFINITY, .y = NAN, .polynomialY = {}, .referenceY = {}, .trustedDigits = {}});
  const ReportedFit fits[] = {fit};
  const nlohmann::json document = nlohmann::json::parse(ReportJson(fits, "0"));
  const nlohmann::json& evaluations = document["fits"][0]["evaluations"];
  for (std::size_t i = 0; i < std::size(values); ++i) {
    // Index 0 is the evaluation SmallFit already holds, so values[i] is found at i + 1.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(evaluations[i + 1]["x"].get<double>()),
              std::bit_cast<std::uint64_t>(values[i]));
    EXPECT_EQ(evaluations[i + 1]["y"].get<double>(), -values[i]);
  }
  EXPECT_TRUE(evaluations.back()["x"].is_null());
  EXPECT_TRUE(evaluations.back()["y"].is_null());
}

}  // namespace
}  // namespace polyreg

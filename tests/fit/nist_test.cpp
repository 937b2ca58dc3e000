// Known answers: the NIST StRD polynomial sets (tests/fit/nist/), fitted from
// their decimal data as the command reads them, reproduce every certified
// value to at least 14 significant digits: the difference is less than half a
// unit in the 14th digit of the certified value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "exact/exact_statistics.h"
#include "exact/least_squares.h"
#include "fit/data_reader.h"

namespace polyreg {
namespace {

constexpr int kDigits = 14;

void ExpectDigits(std::optional<double> computed, const std::string& certifiedText,
                  const std::string& what) {
  SCOPED_TRACE(what + ", certified " + certifiedText);
  ASSERT_TRUE(computed);
  const double certified = std::strtod(certifiedText.c_str(), nullptr);
  if (certified == 0) {
    EXPECT_EQ(*computed, 0);
    return;
  }
  const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(certified))) - (kDigits - 1));
  EXPECT_LE(std::fabs(*computed - certified), 0.5 * unit * (1 + 1e-9)) << *computed;
}

TEST(NistPolynomial, EveryCertifiedValueToFourteenDigits) {
  std::ifstream file("tests/fit/nist/certified.json");
  ASSERT_TRUE(file) << "run from the source root";
  const nlohmann::json certified = nlohmann::json::parse(file);
  ASSERT_EQ(certified.size(), 7u);
  for (const auto& [name, values] : certified.items()) {
    SCOPED_TRACE(name);
    DataOptions options;
    options.order = values["degree"];
    const DataSet data = ReadDataFile("tests/fit/nist/" + name + ".csv", options);
    ASSERT_EQ(data.error, "");
    const auto fit = SolveLeastSquares(data.moments, options.order);
    ASSERT_TRUE(fit);
    const FitStatistics statistics = StatisticsOf(*fit);
    ASSERT_EQ(statistics.coefficients.size(), values["coefficients"].size());
    for (std::size_t k = 0; k < statistics.coefficients.size(); ++k) {
      ExpectDigits(statistics.coefficients[k], values["coefficients"][k], "B" + std::to_string(k));
      ExpectDigits(statistics.standardErrors[k], values["standard_deviations"][k],
                   "standard deviation of B" + std::to_string(k));
    }
    if (values.contains("residual_standard_deviation")) {
      ExpectDigits(statistics.residualStandardDeviation, values["residual_standard_deviation"],
                   "residual standard deviation");
    }
    if (values.contains("r_squared")) {
      ExpectDigits(statistics.rSquared, values["r_squared"], "R squared");
    }
  }
}

}  // namespace
}  // namespace polyreg

// polyreg fit's options that read values from the fit and judge it, run as a
// user runs them: a calibration read back, the order chosen, the weights, the
// export, the bands, and the refusals with their statuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/file_contents.h"
#include "support/program_run.h"

namespace polyreg {
namespace {

using testing::ProgramRun;
using testing::RunProgram;

// A calibration: signal against concentration, 7 standards.
const char* const kCalibration =
    "concentration,signal\n0,0.012\n1,0.198\n2,0.405\n4,0.789\n6,1.206\n8,1.589\n10,2.010\n";

TEST(FitAnalysisCommand, ACalibrationReadBackWithItsInterval) {
  const ProgramRun run =
      RunProgram("fit --format json --predict 5,12 --inverse 1.0,3 --level 0.9", kCalibration);
  ASSERT_EQ(run.status, 0) << run.error;
  const nlohmann::json document = nlohmann::json::parse(run.output);
  EXPECT_EQ(document["level"], 0.9);
  EXPECT_EQ(document["sigma_convention"], "unweighted");
  ASSERT_EQ(document["predictions"].size(), 2u);
  const nlohmann::json& at5 = document["predictions"][0];
  EXPECT_EQ(at5["x"], 5.0);
  const double value = at5["value"];
  const double error = at5["standard_error"];
  const double t = document["critical_value"];
  // Student's t at 0.95 with 5 degrees of freedom, by its closed-form cdf.
  const long double u = t / std::sqrt(5.0L);
  const long double r = 1 + u * u;
  const long double cdf =
      0.5L + (u / r * (1 + 2 / (3 * r)) + std::atan(u)) / 3.14159265358979323846L;
  EXPECT_NEAR(static_cast<double>(cdf), 0.95, 1e-15);
  EXPECT_NEAR(at5["confidence_interval"][0].get<double>(), value - t * error, 1e-12);
  EXPECT_GT(at5["prediction_interval"][1].get<double>(),
            at5["confidence_interval"][1].get<double>());
  // The x read back gives the y back, inside its interval.
  const nlohmann::json& readings = document["inverse_predictions"]["readings"];
  ASSERT_EQ(readings.size(), 2u);
  ASSERT_EQ(readings[0]["x"].size(), 1u);
  const nlohmann::json& root = readings[0]["x"][0];
  const double x = root["x"];
  const double b0 = document["coefficients"][0];
  const double b1 = document["coefficients"][1];
  EXPECT_NEAR(b0 + b1 * x, 1.0, 1e-12);
  EXPECT_LT(root["low"].get<double>(), x);
  EXPECT_GT(root["high"].get<double>(), x);
  EXPECT_TRUE(readings[1]["x"].empty());  // 3 is beyond the standards
  EXPECT_EQ(document["inverse_predictions"]["x_range"], nlohmann::json::parse("[0, 10]"));
  EXPECT_EQ(document["covariance"].size(), 2u);

  const ProgramRun text = RunProgram("fit --predict 5 --inverse 1,3", kCalibration);
  EXPECT_NE(text.output.find("Values at 95 % (Student's t, 5 degrees of freedom: "),
            std::string::npos)
      << text.output;
  EXPECT_NE(
      text.output.find("x read back at 95 % (inverse prediction, in the data's range [0, 10]):"),
      std::string::npos);
  EXPECT_NE(text.output.find("3  none in the range"), std::string::npos);
  // A level near 0: the level's own digits, a t near 0 and intervals at the value.
  const ProgramRun narrow = RunProgram("fit --predict 5 --level 1e-20", kCalibration);
  EXPECT_NE(narrow.output.find("Values at 1e-18 % (Student's t, 5 degrees of freedom: "
                               "1.3171527620701361e-20):"),
            std::string::npos)
      << narrow.output;
  EXPECT_NE(narrow.output.find("[1.0010955631399316, 1.0010955631399316]"), std::string::npos);
}

// 40 points of a cubic with a small scatter.
std::string Cubic() {
  // The scatter runs from -4 to 4 by a fixed rule, so each run sees the same data: i = 0, 1, 2
  // give -4, 1, -3. The division of i³ by 10 drops its remainder and adds a little more.
  std::string text;
  for (int i = 0; i < 40; ++i) {
    const int scatter = (i * 5) % 9 - 4;
    text += std::to_string(i) + " " +
            std::to_string(1000 + 30 * i - 4 * i * i + i * i * i / 10 + scatter) + "\n";
  }
  return text;
}

TEST(FitAnalysisCommand, TheOrderOfLeastAiccIsChosenAndFitted) {
  const ProgramRun run = RunProgram("fit --order auto --format json", Cubic());
  ASSERT_EQ(run.status, 0) << run.error;
  const nlohmann::json document = nlohmann::json::parse(run.output);
  const nlohmann::json& selection = document["order_selection"];
  ASSERT_EQ(selection["orders"].size(), 11u);
  const int chosen = selection["chosen"];
  EXPECT_EQ(document["order"], chosen);
  EXPECT_EQ(document["coefficients"].size(), static_cast<std::size_t>(chosen + 1));
  double least = INFINITY;
  int best = -1;
  for (const nlohmann::json& row : selection["orders"]) {
    if (row["aicc"].is_number() && row["aicc"].get<double>() < least) {
      least = row["aicc"];
      best = row["order"];
    }
  }
  EXPECT_EQ(best, chosen);
  EXPECT_GE(chosen, 3);
  EXPECT_EQ(selection["orders"][0]["f_test_p_value"], nullptr);
  EXPECT_TRUE(selection["orders"][3]["press"].is_number());
  // From a pipe the points are spooled for PRESS's pass: the same document.
  const ProgramRun piped =
      RunProgram("fit --order auto --format json", Cubic(),
                 std::string("sh -c 'cat | \"$0\" \"$@\"' ") + POLYREG_PROGRAM);
  EXPECT_EQ(piped.output, run.output) << piped.error;

  const ProgramRun text = RunProgram("fit --orders 1-4", Cubic());
  EXPECT_NE(text.output.find("Orders 1 to 4:\norder  dof"), std::string::npos) << text.output;
  EXPECT_NE(text.output.find(" chosen: the least AICc.\n"), std::string::npos);
  // Three distinct x carry orders up to 2: the table stops there.
  const ProgramRun few = RunProgram("fit --order auto --format json", "0 1\n1 3\n2 2\n1 2\n");
  ASSERT_EQ(few.status, 0) << few.error;
  EXPECT_EQ(nlohmann::json::parse(few.output)["order_selection"]["orders"].size(), 3u);
}

// Points spread over 600 decades, the polynomial through all five: its value
// at each x of the data is that point's y, and x is printed as given.
TEST(FitAnalysisCommand, ValuesAtXFromTheExactPolynomial) {
  const std::string spread = "1e-300,1\n1e-100,2\n1,3\n1e100,4\n1e300,5\n";
  const ProgramRun run =
      RunProgram("fit --order 4 --predict 1,1e100,0.1,1e300 --inverse 4", spread);
  ASSERT_EQ(run.status, 0) << run.error;
  EXPECT_NE(run.output.find("x      value  standard error  confidence interval  prediction "
                            "interval\n1      3      none  "),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("\n1e100  4      none  "), std::string::npos);
  EXPECT_NE(run.output.find("\n0.1    9e+98  none  "), std::string::npos);
  EXPECT_NE(run.output.find("\n1e300  5      none  "), std::string::npos);
  // p = 4 at 3e-100, at 1 - 1e-100 (which rounds to 1) and at 1e100.
  EXPECT_NE(run.output.find("y  x       interval\n4  3e-100  none (no degrees of freedom)\n"
                            "4  1       none (no degrees of freedom)\n"
                            "4  1e+100  none (no degrees of freedom)\n"),
            std::string::npos);
  const ProgramRun thirty = RunProgram("fit --order 4 --format json --predict 1e30",
                                       "1e-30,1\n1e-10,2\n1,3\n1e10,4\n1e30,5\n");
  ASSERT_EQ(thirty.status, 0) << thirty.error;
  EXPECT_EQ(nlohmann::json::parse(thirty.output)["predictions"][0]["value"], 5.0);
  EXPECT_EQ(nlohmann::json::parse(thirty.output)["predictions"][0]["x"], 1e30);
}

// A wave with a scatter, on which the criteria disagree: AICc and BIC want
// order 3, AIC 7, PRESS 9.
const char* const kWave =
    "0 7\n1 14\n2 1\n3 38\n4 20\n5 36\n6 50\n7 44\n8 43\n9 49\n10 41\n11 24\n12 24\n"
    "13 17\n14 -1\n15 19\n16 -7\n17 -1\n18 -3\n19 -30\n20 -34\n21 -29\n22 -47\n23 -49\n"
    "24 -40\n25 -42\n26 -35\n27 -27\n28 -25\n29 -28\n";

// --criterion picks the order of least value in the table it shows.
TEST(FitAnalysisCommand, TheCriterionChosen) {
  std::vector<int> chosen;
  for (const std::string criterion : {"aicc", "aic", "bic", "press"}) {
    SCOPED_TRACE(criterion);
    const ProgramRun run =
        RunProgram("fit --order auto --format json --criterion " + criterion, kWave);
    ASSERT_EQ(run.status, 0) << run.error;
    const nlohmann::json document = nlohmann::json::parse(run.output);
    const nlohmann::json& selection = document["order_selection"];
    EXPECT_EQ(selection["criterion"], criterion);
    double least = INFINITY;
    int best = -1;
    for (const nlohmann::json& row : selection["orders"]) {
      if (row[criterion].is_number() && row[criterion].get<double>() < least) {
        least = row[criterion];
        best = row["order"];
      }
    }
    EXPECT_EQ(selection["chosen"], best);
    EXPECT_EQ(document["order"], best);
    chosen.push_back(best);
  }
  EXPECT_EQ(chosen, (std::vector<int>{3, 7, 3, 9}));
  const ProgramRun f = RunProgram("fit --orders 0-5 --criterion f --level 0.99", Cubic());
  EXPECT_NE(f.output.find(" chosen: the lowest beyond which no higher order's F test is\n"
                          "significant at 1 %.\n"),
            std::string::npos)
      << f.output;
  const ProgramRun alone = RunProgram("fit --criterion bic", Cubic());
  EXPECT_EQ(alone.status, 2);
  EXPECT_EQ(alone.error.rfind("polyreg fit: --criterion chooses the order of --order auto", 0), 0u);
  EXPECT_EQ(RunProgram("fit --order auto --criterion gcv", Cubic()).status, 2);
}

// 21 points with x from 1e-300 to 1e300: the exact integers of a high order
// are long, and the exact work is bounded.
std::string Spread() {
  std::string data;
  for (int i = 0; i <= 20; ++i) {
    data += std::to_string(1 + i % 9) + "e" + std::to_string(-300 + 30 * i) + "," +
            std::to_string(1 + (20 - i) % 9) + "\n";
  }
  return data;
}

TEST(FitAnalysisCommand, TheExactWorkIsBoundedAndEachRefusalSaysWhy) {
  const ProgramRun high = RunProgram("fit --order 14", Spread());
  EXPECT_EQ(high.status, 1);
  EXPECT_EQ(high.output, "");
  EXPECT_EQ(high.error.rfind("polyreg fit: the exact solve of order 14 would work on integers "
                             "of up to some ",
                             0),
            0u)
      << high.error;
  EXPECT_NE(high.error.find(" or lower can be fitted\n"), std::string::npos);
  // A range of orders stops short of the orders beyond the bound.
  const ProgramRun range = RunProgram("fit --orders 0-20 --format json", Spread());
  ASSERT_EQ(range.status, 0) << range.error;
  const nlohmann::json selection = nlohmann::json::parse(range.output)["order_selection"];
  ASSERT_TRUE(selection["untried_from"].is_number());
  EXPECT_EQ(selection["orders"].size(), selection["untried_from"].get<std::size_t>());
  // Values at as many x as the command line holds.
  std::string many = "1";
  for (int i = 1; i < 5000; ++i) {
    many += "," + std::to_string(i) + "e" + std::to_string(i % 600 - 300);
  }
  const ProgramRun values = RunProgram("fit --order 8 --predict " + many, Spread());
  EXPECT_EQ(values.status, 1);
  EXPECT_EQ(values.error.rfind("polyreg fit: the values at 5000 x of this fit take more exact "
                               "work than polyreg fit does",
                               0),
            0u)
      << values.error;
  // Sigmas of 50 digits each, all different: no common unit of the weights
  // of fewer than 30,000 digits.
  std::string weighted;
  unsigned long long state = 26;
  for (int line = 1; line <= 1000; ++line) {
    std::string digits = "1.";
    for (int d = 0; d < 49; ++d) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      digits += static_cast<char>('0' + (state >> 60) % 10);
    }
    weighted += std::to_string(line) + "," + std::to_string(line % 7) + "," + digits + "\n";
  }
  const ProgramRun sigmas = RunProgram("fit --sigma 3", weighted);
  EXPECT_EQ(sigmas.status, 2);
  EXPECT_NE(sigmas.error.find(": the 1/sigma^2 of the sigma so far have no common unit of fewer "
                              "than "),
            std::string::npos)
      << sigmas.error;
  EXPECT_EQ(sigmas.error.rfind("polyreg fit: standard input:", 0), 0u);
}

TEST(FitAnalysisCommand, TheOrderChosenIsNeverAnInterpolant) {
  // Six points: order 5 passes through them all, orders 3 to 5 have no AICc.
  const ProgramRun bod = RunProgram("fit --order auto",
                                    "time,demand\n1,8.3\n2,10.3\n3,19.0\n4,16.0\n5,15.6\n7,19.8\n");
  ASSERT_EQ(bod.status, 0) << bod.error;
  EXPECT_NE(bod.output.find("Order 0 chosen: the least AICc.\nOrders 3 to 5 have no AICc (it "
                            "needs 3 degrees of freedom or more): never\nchosen.\n"),
            std::string::npos)
      << bod.output;
  // Points exactly on a line, with points to spare: the line.
  const ProgramRun line = RunProgram("fit --order auto --format json", "0 1\n1 3\n2 5\n3 7\n4 9\n");
  ASSERT_EQ(line.status, 0) << line.error;
  EXPECT_EQ(nlohmann::json::parse(line.output)["order"], 1);
  // Three points: no order has an AICc, none can be chosen.
  const ProgramRun three = RunProgram("fit --order auto", "1,2\n2,3\n3,5\n");
  EXPECT_EQ(three.status, 1);
  EXPECT_EQ(three.output, "");
  EXPECT_EQ(three.error,
            "polyreg fit: --order auto cannot choose among orders 0 to 2: AICc needs at least 4 "
            "points at order 0, and there are 3; give the order with --order N\n");
}

TEST(FitAnalysisCommand, WeightsByTheSigmaColumn) {
  const std::string data = "x,y,u\n0,1.02,0.1\n1,2.9,0.2\n2.5,7.1,0.05\n3,9.4,0.1\n4,16.2,0.1\n";
  // The column is named here and numbered in the next run; both mean the third one.
  const ProgramRun scaled = RunProgram("fit --order 2 --sigma u --format json", data);
  ASSERT_EQ(scaled.status, 0) << scaled.error;
  const nlohmann::json weighted = nlohmann::json::parse(scaled.output);
  EXPECT_EQ(weighted["sigma_convention"], "scaled");
  const double chi = weighted["chi_square"];
  // Five points less three coefficients leave 2 degrees of freedom.
  EXPECT_NEAR(weighted["reduced_chi_square"].get<double>(), chi / 2, 1e-12 * chi);
  const ProgramRun absolute =
      RunProgram("fit --order 2 --sigma 3 --absolute-sigma --format json", data);
  const nlohmann::json known = nlohmann::json::parse(absolute.output);
  // Taking the sigmas as absolute changes the errors and not the fit, so the coefficients must be
  // identical.
  EXPECT_EQ(known["coefficients"], weighted["coefficients"]);
  // Scaled errors are the absolute ones times the root of the reduced chi².
  const double ratio =
      weighted["standard_errors"][1].get<double>() / known["standard_errors"][1].get<double>();
  EXPECT_NEAR(ratio * ratio, chi / 2, 1e-10 * chi);
  // Equal sigmas weigh nothing: the unweighted fit.
  const ProgramRun equal =
      RunProgram("fit --order 2 --sigma 3 --format json", "0,1,2\n1,3,2\n2,2,2\n3,5,2\n");
  const ProgramRun plain = RunProgram("fit --order 2 --format json", "0,1\n1,3\n2,2\n3,5\n");
  // A sigma of 2 gives each point the weight 1/4. The unscaled variances grow fourfold while the
  // reduced chi² falls to a quarter, so the scaled errors come out the same.
  EXPECT_EQ(nlohmann::json::parse(equal.output)["standard_errors"],
            nlohmann::json::parse(plain.output)["standard_errors"]);
}

// The points' sigmas say nothing of a new observation's: a weighted fit has
// prediction intervals only with --new-sigma S, as se² + (reduced χ²) S²
// scaled or se² + S² with the sigmas known; without it they are none, and the
// text and the document say why.
TEST(FitAnalysisCommand, AWeightedFitsNewObservationNeedsItsSigma) {
  const std::string data = "x,y,u\n0,1.02,0.1\n1,2.9,0.2\n2.5,7.1,0.05\n3,9.4,0.1\n4,16.2,0.1\n";
  const std::string asked = "fit --order 2 --sigma u --predict 0,2 --inverse 5 ";
  const ProgramRun without = RunProgram(asked + "--format json", data);
  ASSERT_EQ(without.status, 0) << without.error;
  const nlohmann::json none = nlohmann::json::parse(without.output);
  EXPECT_EQ(none["new_sigma"], nullptr);
  EXPECT_TRUE(none["prediction_note"].is_string());
  for (const nlohmann::json& at : none["predictions"]) {
    EXPECT_TRUE(at["confidence_interval"].is_array());
    EXPECT_EQ(at["prediction_interval"], nullptr);
    EXPECT_EQ(at["prediction_error"], nullptr);
  }
  EXPECT_EQ(none["inverse_predictions"]["readings"][0]["x"][0]["low"], nullptr);
  EXPECT_FALSE(none["inverse_predictions"]["readings"][0]["x"][0]["low_unbounded"]);
  const ProgramRun text = RunProgram(asked, data);
  EXPECT_NE(text.output.find("No prediction intervals: the σ of a new observation is not known"),
            std::string::npos)
      << text.output;
  EXPECT_NE(text.output.find("none (no --new-sigma)"), std::string::npos);

  for (const std::string convention : {"", "--absolute-sigma "}) {
    SCOPED_TRACE(convention);
    const ProgramRun given = RunProgram(asked + convention + "--new-sigma 0.3 --format json", data);
    ASSERT_EQ(given.status, 0) << given.error;
    const nlohmann::json document = nlohmann::json::parse(given.output);
    EXPECT_EQ(document["new_sigma"], 0.3);
    EXPECT_FALSE(document.contains("prediction_note"));
    const double factor = convention.empty() ? document["reduced_chi_square"].get<double>() : 1;
    for (const nlohmann::json& at : document["predictions"]) {
      const double se = at["standard_error"];
      const double expected = std::sqrt(se * se + factor * 0.09);
      EXPECT_NEAR(at["prediction_error"].get<double>(), expected, 1e-12 * expected);
      const double half = document["critical_value"].get<double>() * expected;
      EXPECT_NEAR(at["prediction_interval"][1].get<double>() - at["value"].get<double>(), half,
                  1e-9 * half);
    }
    const nlohmann::json& root = document["inverse_predictions"]["readings"][0]["x"][0];
    EXPECT_TRUE(root["high"].is_number() && (root["low"].is_number() || root["low_unbounded"]));
  }
  for (const std::string refused :
       {"fit --new-sigma 0.3", "fit --sigma u --new-sigma 0", "fit --sigma u --new-sigma -1",
        "fit --sigma u --new-sigma x"}) {
    EXPECT_EQ(RunProgram(refused, data).status, 2) << refused;
  }
}

// A weighted fit's text names what it prints: χ² and the reduced χ²; a χ²
// beyond the doubles (σ of 1e-308) is said so, its degrees of freedom kept.
TEST(FitAnalysisCommand, AWeightedFitSaysChiSquare) {
  const ProgramRun run = RunProgram("fit --sigma 3", "0,1,0.5\n1,3,0.5\n2,4,1\n3,7,0.5\n");
  ASSERT_EQ(run.status, 0) << run.error;
  EXPECT_NE(run.output.find("\nχ²                            "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\nreduced χ²                    "), std::string::npos);
  EXPECT_EQ(run.output.find("residual sum of squares"), std::string::npos);
  EXPECT_EQ(run.output.find("residual standard deviation"), std::string::npos);
  const ProgramRun tiny =
      RunProgram("fit --sigma 3", "0,1,1e-308\n1,3,1e-308\n2,4,1e-308\n3,7,1e-308\n");
  ASSERT_EQ(tiny.status, 0) << tiny.error;
  EXPECT_NE(tiny.output.find("χ²                            inf (beyond the largest double)\n"),
            std::string::npos)
      << tiny.output;
  EXPECT_EQ(tiny.output.find("no degrees of freedom"), std::string::npos);
  EXPECT_NE(tiny.output.find("degrees of freedom            2\n"), std::string::npos);
}

// A straight line's F on 1 degree is its slope's t squared, with the same
// p-value; a p-value far below machine epsilon is printed, not cut off.
TEST(FitAnalysisCommand, TAndPOfEachCoefficientAndTheFTest) {
  const ProgramRun run = RunProgram("fit --format json", kCalibration);
  ASSERT_EQ(run.status, 0) << run.error;
  const nlohmann::json document = nlohmann::json::parse(run.output);
  ASSERT_EQ(document["t_values"].size(), 2u);
  ASSERT_EQ(document["p_values"].size(), 2u);
  const double slope = document["coefficients"][1];
  const double t = document["t_values"][1];
  EXPECT_NEAR(t, slope / document["standard_errors"][1].get<double>(), 1e-14 * t);
  EXPECT_NEAR(document["f_statistic"].get<double>(), t * t, 1e-14 * t * t);
  EXPECT_EQ(document["f_p_value"], document["p_values"][1]);
  const double p = document["p_values"][1];
  EXPECT_GT(p, 0);
  EXPECT_LT(p, 1e-8);
  EXPECT_EQ(document["f_degrees_of_freedom"], nlohmann::json::parse("[1, 5]"));

  // 60 points hardly off a parabola: p far below 2e-16.
  std::string parabola;
  for (int i = 0; i < 60; ++i) {
    parabola += std::to_string(i) + " " + std::to_string(3 * i * i + (i * 7) % 5) + "\n";
  }
  const nlohmann::json tiny =
      nlohmann::json::parse(RunProgram("fit --order 2 --format json", parabola).output);
  EXPECT_GT(tiny["p_values"][2].get<double>(), 0);
  EXPECT_LT(tiny["p_values"][2].get<double>(), 1e-100);
  EXPECT_LT(tiny["f_p_value"].get<double>(), 1e-100);

  const ProgramRun known = RunProgram("fit --sigma 3 --absolute-sigma --format json",
                                      "0,1,0.1\n1,2.9,0.2\n2,5.2,0.1\n3,7.1,0.1\n");
  EXPECT_EQ(nlohmann::json::parse(known.output)["f_degrees_of_freedom"],
            nlohmann::json::parse("[1, null]"));
  const ProgramRun text = RunProgram("fit", kCalibration);
  EXPECT_NE(text.output.find("power  coefficient            standard error         t value"),
            std::string::npos)
      << text.output;
  EXPECT_NE(text.output.find("\nF degrees of freedom          1 and 5\nF-test p-value  "),
            std::string::npos);
}

// Through the origin, against R's lm(y ~ 0 + x) on the same points (its
// values to 15 digits): the constant held at 0, R² and F uncentred.
TEST(FitAnalysisCommand, AFitThroughTheOrigin) {
  const std::string data = "x,y\n0,0.01\n1,2.1\n2,3.9\n3,6.2\n4,7.9\n";
  const ProgramRun run = RunProgram("fit --no-intercept --format json", data);
  ASSERT_EQ(run.status, 0) << run.error;
  const nlohmann::json d = nlohmann::json::parse(run.output);
  EXPECT_EQ(d["intercept"], false);
  EXPECT_EQ(d["r_squared_kind"], "uncentred");
  EXPECT_EQ(d["coefficients"][0], 0.0);
  EXPECT_EQ(d["standard_errors"][0], nullptr);
  EXPECT_EQ(d["t_values"][0], nullptr);
  EXPECT_EQ(d["degrees_of_freedom"], 4);
  const auto near = [](const nlohmann::json& value, double expected) {
    EXPECT_NEAR(value.get<double>(), expected, 1e-14 * std::fabs(expected)) << expected;
  };
  near(d["coefficients"][1], 2.003333333333333);
  near(d["standard_errors"][1], 0.024112007151809);
  near(d["r_squared"], 0.999420879814438);
  near(d["adjusted_r_squared"], 0.999276099768048);
  near(d["f_statistic"], 6903.02914476827);
  EXPECT_EQ(d["f_degrees_of_freedom"], nlohmann::json::parse("[1, 4]"));

  const ProgramRun text = RunProgram("fit --no-intercept --order 2", data);
  EXPECT_NE(text.output.find("Fit of order 2 through the origin to 5 points"), std::string::npos)
      << text.output;
  EXPECT_NE(text.output.find("\nR² (uncentred)                "), std::string::npos);
  // The order table starts at the term x alone.
  const nlohmann::json chosen = nlohmann::json::parse(
      RunProgram("fit --no-intercept --order auto --format json", data).output);
  EXPECT_EQ(chosen["order_selection"]["orders"][0]["order"], 1);
  const ProgramRun zero = RunProgram("fit --no-intercept --order 0", data);
  EXPECT_EQ(zero.status, 2);
  EXPECT_EQ(zero.error.rfind("polyreg fit: --no-intercept fits the terms x to x^N", 0), 0u);
}

// The width of a line in character cells.
std::size_t Cells(const std::string& line) {
  return static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Every line of the text within 80 columns, whatever is asked for; --digits
// rounds the text's numbers and leaves JSON and CSV whole.
TEST(FitAnalysisCommand, TheTextFitsEightyColumnsAndDigitsRoundIt) {
  const std::string weighted =
      "x,y,u\n0,1.02,0.1\n1,2.9,0.2\n2.5,7.1,0.05\n3,9.4,0.1\n4,16.2,0.1\n";
  struct Case {
    std::string arguments;
    std::string input;
  };
  const std::vector<Case> cases = {
      {"fit --order auto", kWave},
      {"fit --predict 5,12,1e-300 --inverse 1.0,3", kCalibration},
      {"fit --order 2 --sigma u --absolute-sigma --predict 2 --inverse 5", weighted},
      {"fit --order auto --no-intercept --criterion f", kWave},
      {"fit --order 5", Cubic()},
  };
  for (const Case& c : cases) {
    for (const std::string digits : {"", " --digits 6"}) {
      SCOPED_TRACE(c.arguments + digits);
      const ProgramRun run = RunProgram(c.arguments + digits, c.input);
      ASSERT_EQ(run.status, 0) << run.error;
      std::size_t start = 0;
      while (start < run.output.size()) {
        const std::size_t end = run.output.find('\n', start);
        const std::string line = run.output.substr(start, end - start);
        EXPECT_LE(Cells(line), 80u) << line;
        start = end + 1;
      }
    }
  }
  const ProgramRun rounded = RunProgram("fit --digits 4 --predict 5", kCalibration);
  EXPECT_NE(rounded.output.find("    1  0.1997       0.001125        177.4    1.079e-10\n"),
            std::string::npos)
      << rounded.output;
  EXPECT_NE(rounded.output.find("\n5  1.001  0.003945"), std::string::npos);
  for (const std::string format : {"json", "csv"}) {
    EXPECT_EQ(RunProgram("fit --digits 4 --predict 5 --format " + format, kCalibration).output,
              RunProgram("fit --predict 5 --format " + format, kCalibration).output);
  }
  for (const std::string wrong : {"0", "18", "x"}) {
    const ProgramRun refused = RunProgram("fit --digits " + wrong, kCalibration);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.error.rfind("polyreg fit: --digits takes a whole number from 1 to 17", 0),
              0u);
  }
}

// Runs a shell command; its standard output, and whether it succeeded.
std::pair<bool, std::string> Shell(const std::string& command) {
  const std::string out = ::testing::TempDir() + "polyreg_csv-" + std::to_string(getpid());
  const int status = std::system((command + " > " + out).c_str());
  std::string text = testing::Slurp(out);
  std::remove(out.c_str());
  return {WIFEXITED(status) && WEXITSTATUS(status) == 0, text};
}

// --format csv is one rectangular table, with or without the tables of
// --order auto, --predict and --inverse, that pandas and R load with no
// arguments, every number of the JSON in it.
TEST(FitAnalysisCommand, TheCsvIsOneTableThatPandasAndRLoad) {
  const std::string weighted =
      "x,y,u\n0,1.02,0.1\n1,2.9,0.2\n2.5,7.1,0.05\n3,9.4,0.1\n4,16.2,0.1\n";
  const std::string path = ::testing::TempDir() + "polyreg_table-" + std::to_string(getpid());
  struct Case {
    std::string options;
    std::string input;
    std::size_t rows;
  };
  const std::vector<Case> cases = {
      {"", kCalibration, 2},
      {"--predict 5,12 --inverse 1.0,3 --orders 0-2", kCalibration, 2 + 3 + 2 + 2},
      {"--order 2 --sigma u --absolute-sigma --predict 2", weighted, 3 + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const ProgramRun csv = RunProgram("fit --format csv " + c.options, c.input);
    ASSERT_EQ(csv.status, 0) << csv.error;
    std::ofstream(path) << csv.output;
    // Every line as many fields as the header.
    std::istringstream lines(csv.output);
    std::string header;
    std::getline(lines, header);
    const auto fields = std::count(header.begin(), header.end(), ',');
    std::size_t rows = 0;
    for (std::string line; std::getline(lines, line); ++rows) {
      EXPECT_EQ(std::count(line.begin(), line.end(), ','), fields) << line;
    }
    EXPECT_EQ(rows, c.rows);
    // The coefficients as the JSON has them, read back to the last bit.
    const nlohmann::json document =
        nlohmann::json::parse(RunProgram("fit --format json " + c.options, c.input).output);
    // The shape, then each coefficient to the last bit.
    const auto expectLoaded = [&](const std::string& loaded) {
      std::istringstream values(loaded);
      std::size_t loadedRows = 0;
      long loadedColumns = 0;
      values >> loadedRows >> loadedColumns;
      EXPECT_EQ(loadedRows, c.rows);
      EXPECT_EQ(loadedColumns, fields + 1);
      for (const auto& coefficient : document["coefficients"]) {
        double value = 0;
        values >> value;
        EXPECT_EQ(value, coefficient.get<double>());
      }
      EXPECT_TRUE(values) << loaded;
    };
    const auto [pandasRan, pandas] =
        Shell("/usr/bin/python3 -c \"import pandas; d = pandas.read_csv('" + path +
              "', float_precision='round_trip'); print(*d.shape); "
              "[print(repr(v)) for v in d[d.row == 'coefficient'].coefficient]\"");
    ASSERT_TRUE(pandasRan) << "pandas is needed (python3-pandas)";
    expectLoaded(pandas);
    const auto [rRan, r] = Shell("Rscript -e \"d <- read.csv('" + path +
                                 "'); cat(dim(d), '\\n'); cat(sprintf('%.17g', "
                                 "d[d[['row']] == 'coefficient', 'coefficient']), sep = '\\n')\"");
    ASSERT_TRUE(rRan) << "R's Rscript is needed (r-base-core)";
    expectLoaded(r);
  }
  std::remove(path.c_str());
}

// The rows of a CSV text after its header, each split at its commas.
std::vector<std::vector<std::string>> CsvRows(const std::string& text, std::string& header) {
  std::istringstream lines(text);
  std::getline(lines, header);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(lines, line);) {
    rows.emplace_back();
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, ',');) {
      rows.back().push_back(field);
    }
    if (line.back() == ',') {
      rows.back().emplace_back();
    }
  }
  return rows;
}

// --residuals: a row per point in file order, whose leverages add up to the
// coefficients fitted and whose residuals are y less the fitted values; the
// point far off the curve named in the text with its line.
TEST(FitAnalysisCommand, ResidualsOfEveryPointAndThePointsOfNote) {
  const std::string data = "x,y\n0,1.2\n1,2.9\n2,5.1\n3,8.8\n4,13.1\n5,24.5\n6.5,28.9\n8,41.7\n";
  const std::string path = ::testing::TempDir() + "polyreg_residuals-" + std::to_string(getpid());
  const ProgramRun run = RunProgram("fit --order 2 --residuals " + path, data);
  ASSERT_EQ(run.status, 0) << run.error;
  std::string header;
  const auto rows = CsvRows(testing::Slurp(path), header);
  EXPECT_EQ(header,
            "x,y,fitted,residual,leverage,standardized_residual,studentized_residual,"
            "cooks_distance");
  ASSERT_EQ(rows.size(), 8u);
  double leverages = 0;
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 8u);
    leverages += std::stod(row[4]);
    EXPECT_NEAR(std::stod(row[1]) - std::stod(row[2]), std::stod(row[3]), 1e-13);
  }
  EXPECT_NEAR(leverages, 3, 1e-13);
  // R's rstudent and cooks.distance of lm(y ~ x + I(x^2)) at the point 5, 24.5.
  EXPECT_NEAR(std::stod(rows[5][6]), 32.293686394073319, 1e-12);
  EXPECT_NEAR(std::stod(rows[5][7]), 0.594029680101747393, 1e-14);
  EXPECT_NE(run.output.find("The largest |studentized residual| above 3:\n"
                            "line  x  y     studentized residual\n"
                            "   7  5  24.5  32.29368639407287\n"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("The largest Cook's distance above 4/n = 0.5:\n"), std::string::npos);
  const nlohmann::json noted = nlohmann::json::parse(
      RunProgram("fit --order 2 --format json --residuals " + path, data).output)["points_of_note"];
  EXPECT_EQ(noted["studentized"].size(), 1u);
  EXPECT_EQ(noted["studentized"][0]["line"], 7);
  EXPECT_EQ(noted["cooks_distance_mark"], 0.5);
  const std::string csv = RunProgram("fit --order 2 --format csv --residuals " + path, data).output;
  EXPECT_NE(csv.find("\npoint_of_note,"), std::string::npos) << csv;

  // In place of the result; weighted, with the sigmas; from a pipe, read
  // twice through its spool.
  const ProgramRun out =
      RunProgram("fit --residuals - --sigma 3", "x,y,u\n0,1,0.5\n1,3.1,0.5\n2,4.9,1\n3,7.2,2\n");
  ASSERT_EQ(out.status, 0) << out.error;
  const auto weighted = CsvRows(out.output, header);
  EXPECT_EQ(header.substr(header.rfind(",cooks_distance")),
            ",cooks_distance,sigma,normalized_residual");
  ASSERT_EQ(weighted.size(), 4u);
  EXPECT_EQ(weighted[3][8], "2");
  EXPECT_NEAR(std::stod(weighted[3][9]), std::stod(weighted[3][3]) / 2, 1e-15);
  std::string many;
  for (int i = 0; i < 20000; ++i) {
    many += std::to_string(i) + " " + std::to_string(i % 7) + "\n";
  }
  const ProgramRun piped = RunProgram(
      "fit --help > /dev/null; cat | " + std::string(POLYREG_PROGRAM) + " fit --residuals -", many);
  EXPECT_EQ(std::count(piped.output.begin(), piped.output.end(), '\n'), 20001);
  // Diagnosed on several threads in batches while the pass reads on: the
  // same rows in the same order, the same points of note, for every number.
  many += "3.5 40\n20000 -9\n";
  const std::string table = RunProgram("fit --order 2 --jobs 1 --residuals -", many).output;
  const std::string summary = RunProgram("fit --order 2 --jobs 1 --residuals " + path, many).output;
  EXPECT_NE(summary.find("The largest |studentized residual| above 3:"), std::string::npos);
  for (const char* jobs : {"2", "3", "16"}) {
    SCOPED_TRACE(jobs);
    EXPECT_EQ(
        RunProgram(std::string("fit --order 2 --jobs ") + jobs + " --residuals -", many).output,
        table);
    EXPECT_EQ(RunProgram(std::string("fit --order 2 --jobs ") + jobs + " --residuals " + path, many)
                  .output,
              summary);
  }
  EXPECT_EQ(run.output.find("No point of note"), std::string::npos);
  EXPECT_NE(RunProgram("fit --residuals " + path, "0 0.1\n1 0.9\n2 2.1\n3 2.9\n4 4.1\n5 4.9\n")
                .output.find("\nNo point of note: none has |studentized residual| > 3,\nnone "
                             "Cook's distance > 4/n = 0.6666666666666666.\n"),
            std::string::npos);

  for (const auto& [arguments, error] : std::vector<std::pair<std::string, std::string>>{
           {"fit --residuals - --format json", "--residuals - writes the table of the points"},
           {"fit --residuals " + path + " " + path, "the residuals '"},
           {"fit --residuals", "option '--residuals' needs a value"}}) {
    SCOPED_TRACE(arguments);
    const ProgramRun refused = RunProgram(arguments, kCalibration);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.error.rfind("polyreg fit: " + error, 0), 0u) << refused.error;
  }
  std::remove(path.c_str());
}

// The rows say x, y and sigma as the exact decimals of the file, and the values of a
// fit to dates are those of the fit in days (the x of the rows); the fit
// without the third point passes through the other three: it has no
// studentized residual.
TEST(FitAnalysisCommand, ResidualsNameTheirPointsAsWrittenAndDatesInDays) {
  const ProgramRun written =
      RunProgram("fit --residuals - --sigma 3 --decimal-comma",
                 "x;y;s\n0,10;1,00000000000000000001;1,0\n1e0;2,5e0;0,50\n-002;3;1\n"
                 "1500;45e-1;2e-1\n0,0000045;-0,0;12e-8\n");
  ASSERT_EQ(written.status, 0) << written.error;
  std::string header;
  const auto rows = CsvRows(written.output, header);
  ASSERT_EQ(rows.size(), 5u);
  const std::vector<std::vector<std::string>> exact = {{"0.1", "1.00000000000000000001", "1"},
                                                       {"1", "2.5", "0.5"},
                                                       {"-2", "3", "1"},
                                                       {"1500", "4.5", "0.2"},
                                                       {"4.5e-06", "0", "1.2e-07"}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ((std::vector<std::string>{rows[i][0], rows[i][1], rows[i][8]}), exact[i]);
  }

  const ProgramRun dates = RunProgram(
      "fit --residuals -", "date,v\n2024-01-01,1\n2024-01-02,2\n2024-01-03,4\n2024-01-05,5\n");
  ASSERT_EQ(dates.status, 0) << dates.error;
  const auto days = CsvRows(dates.output, header);
  ASSERT_EQ(days.size(), 4u);
  // The least-squares line of (0, 1), (1, 2), (2, 4), (4, 5): 1.2 + 36/35 x.
  const std::vector<std::string> fitted = {"1.2", "2.2285714285714286", "3.257142857142857",
                                           "5.314285714285714"};
  for (std::size_t i = 0; i < days.size(); ++i) {
    EXPECT_EQ(days[i][2], fitted[i]);
  }
  EXPECT_EQ(days[3][0], "4");
  EXPECT_EQ(days[2][6], "");  // (0, 1), (1, 2), (4, 5) lie on y = x + 1
  EXPECT_NE(days[3][6], "");
}

TEST(FitAnalysisCommand, TheExportIsTheCodeAlone) {
  const ProgramRun python = RunProgram("fit --export python", kCalibration);
  ASSERT_EQ(python.status, 0) << python.error;
  // Searching backwards from position 0 matches only at the very start, so nothing may be printed
  // before the code.
  EXPECT_EQ(python.output.rfind("def polyreg_fit(x):\n    return ", 0), 0u) << python.output;
  // Order 2 nests one product inside another, which is why the formula opens with a parenthesis.
  const ProgramRun sheet = RunProgram("fit --order 2 --export spreadsheet", kCalibration);
  EXPECT_EQ(sheet.output.rfind("=(", 0), 0u) << sheet.output;
  EXPECT_NE(sheet.output.find("*A2"), std::string::npos);
}

// x from 1e-30 to 1e30: no double evaluation of the polynomial through the
// points keeps a digit, and the command says so beside the code.
TEST(FitAnalysisCommand, AnExportDoublesCannotEvaluateIsSaidSo) {
  const std::string spread = "1e-30,1\n1e-10,2\n1,3\n1e10,4\n1e30,5\n";
  const ProgramRun run = RunProgram("fit --order 4 --export python", spread);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output.rfind("def polyreg_fit(x):\n", 0), 0u);
  EXPECT_EQ(run.error,
            "polyreg fit: the code evaluated in doubles keeps no significant digit of the fit in "
            "the data's range [1e-30, 1e+30]: each value within 4.996003610313608e+74 of the "
            "exact polynomial, whose largest value at the data's points is 5\n");
  // LaTeX is read, not evaluated; ordinary data keep the promise.
  EXPECT_EQ(RunProgram("fit --order 4 --export latex", spread).error, "");
  EXPECT_EQ(RunProgram("fit --order 3 --export c", Cubic()).error, "");
}

TEST(FitAnalysisCommand, TheBandsOnThePlotUnlessNoBands) {
  // The process id keeps test runs that share the temporary directory from writing the same files.
  const std::string dir = ::testing::TempDir() + "bands-" + std::to_string(getpid());
  ASSERT_EQ(RunProgram("fit --plot " + dir + "-on.svg", kCalibration).status, 0);
  ASSERT_EQ(RunProgram("fit --no-bands --plot " + dir + "-off.svg", kCalibration).status, 0);
  ASSERT_EQ(RunProgram("fit --level 0.5 --plot " + dir + "-half.svg", kCalibration).status, 0);
  const std::string on = testing::Slurp(dir + "-on.svg");
  const std::string off = testing::Slurp(dir + "-off.svg");
  // An empty file would differ from the other plot and lack the shade too, so the comparisons
  // below mean something only once both files hold a plot.
  ASSERT_FALSE(on.empty());
  ASSERT_FALSE(off.empty());
  EXPECT_NE(on, off);
  // Another level moves the edges of the bands, so the plot must change with it.
  EXPECT_NE(on, testing::Slurp(dir + "-half.svg"));
  // The shade of the confidence band is the fit's red at 16 %.
  EXPECT_NE(on.find("fill-opacity:0.16"), std::string::npos);
  EXPECT_EQ(off.find("fill-opacity:0.16"), std::string::npos);
}

// Status 2 is for options and input that cannot be used, such as a missing column or a sigma of 0;
// status 1 is for readable points that are too few for the order. Order 3 has four coefficients
// and so needs 4 distinct x, where the last case has 3.
TEST(FitAnalysisCommand, RefusalsAndTheirStatuses) {
  struct Case {
    std::string arguments;
    std::string input;
    int status;
    std::string error;  // the start of standard error
  };
  const std::vector<Case> cases = {
      {"fit --level 1.5", "", 2, "polyreg fit: --level takes a probability between 0 and 1"},
      {"fit --orders 5-2", "", 2, "polyreg fit: --orders takes a range A-B of orders from 0 to 20"},
      {"fit --orders 3-21", "", 2, "polyreg fit: --orders takes a range A-B"},
      {"fit --predict 1,x", "", 2, "polyreg fit: --predict takes numbers separated by commas"},
      {"fit --inverse ''", "", 2, "polyreg fit: --inverse takes numbers separated by commas"},
      {"fit --export fortran", "", 2,
       "polyreg fit: --export takes c, python, js, spreadsheet, latex or json, not 'fortran'\n"},
      {"fit --absolute-sigma", "", 2,
       "polyreg fit: --absolute-sigma needs the sigmas of --sigma COL\n"},
      {"fit --sigma 3", "0,1\n", 2,
       "polyreg fit: standard input:1: no column 3: the line has 2 fields separated by commas\n"},
      {"fit --sigma 3", "0,1,0\n", 2,
       "polyreg fit: standard input:1: sigma (column 3) must be above 0, not '0'\n"},
      {"fit --sigma err", "x,y\n0,1\n", 2,
       "polyreg fit: standard input:1: no column named 'err' in the first line"},
      {"fit --orders 3-5", "0 1\n1 2\n2 2\n", 1,
       "polyreg fit: the points of standard input cannot carry the fit: order 3 needs at least 4 "
       "distinct x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ProgramRun run = RunProgram(c.arguments, c.input);
    EXPECT_EQ(run.status, c.status);
    // Only as much of standard error as the case gives is compared. A case that ends in a line end
    // pins the whole first line; the others leave the rest of the message open.
    EXPECT_EQ(run.error.substr(0, c.error.size()), c.error) << run.error;
  }
}

}  // namespace
}  // namespace polyreg

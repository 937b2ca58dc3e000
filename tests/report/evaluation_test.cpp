// A command Y beside the polynomials it stands for, each evaluated exactly.
#include "report/evaluation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace polyreg {
namespace {

// The line through (1, 2), (2, 4), (3, 7) is y = -2/3 + 5/2 x: at x = 0.5 the
// exact value is 7/12, which no double is; the screen's coefficients, a
// double's width from the exact ones, give a value a unit away.
TEST(Evaluation, ExactValuesRoundedOnce) {
  const std::vector<DataPoint> points = {{1, 2}, {2, 4}, {3, 7}};
  const std::vector<double> screen = {-0.6666666666666667, 2.5};
  const FitAnalysis analysis = AnalyseFit(points, 1, screen);
  const Evaluation e = Evaluate(analysis, screen, 0.5, double{7.0F / 12});
  EXPECT_EQ(e.x, 0.5);
  EXPECT_EQ(e.y, double{7.0F / 12});
  EXPECT_EQ(e.referenceY, 7.0 / 12);
  EXPECT_EQ(e.polynomialY, -0.6666666666666667 + 1.25);  // exact in doubles
  ASSERT_TRUE(e.trustedDigits);
  const double error = std::abs(double{7.0F / 12} - 7.0 / 12) / (7.0 / 12);
  EXPECT_NEAR(*e.trustedDigits, -std::log10(error), 1e-6);
}

// Where there is nothing to compare with, the entries are empty: the
// polynomial 0 of a negative order (its exact value 0 has no relative error),
// points that determine no polynomial, a coefficient or an x that is not
// finite.
TEST(Evaluation, NothingToCompare) {
  const FitAnalysis negative = AnalyseFit(std::vector<DataPoint>{{1, 2}}, -1, {});
  const Evaluation zero = Evaluate(negative, {}, 3, 0);
  EXPECT_EQ(zero.polynomialY, 0);
  EXPECT_EQ(zero.referenceY, 0);
  EXPECT_EQ(zero.trustedDigits, std::nullopt);

  const std::vector<DataPoint> oneX = {{1, 2}, {1, 3}};
  const std::vector<double> screen = {1, INFINITY};
  const Evaluation undetermined = Evaluate(AnalyseFit(oneX, 1, screen), screen, 1, 2);
  EXPECT_EQ(undetermined.polynomialY, std::nullopt);
  EXPECT_EQ(undetermined.referenceY, std::nullopt);
  EXPECT_EQ(undetermined.trustedDigits, std::nullopt);

  const std::vector<DataPoint> line = {{1, 2}, {2, 4}};
  const Evaluation far = Evaluate(AnalyseFit(line, 1, std::vector<double>{0, 2}),
                                  std::vector<double>{0, 2}, INFINITY, INFINITY);
  EXPECT_EQ(far.polynomialY, std::nullopt);
  EXPECT_EQ(far.referenceY, std::nullopt);
}

}  // namespace
}  // namespace polyreg

#include "plot/plot_scene.h"

#include <gtest/gtest.h>

#include <cmath>

#include "plot/caption_text.h"

namespace polyreg {
namespace {

PlotInput Line(double intercept, double slope) {
  PlotInput input;
  input.points = {{0, 0}, {10, 10}};
  input.order = 1;
  input.coefficients = std::vector<double>{0, 1};
  input.referenceCoefficients = std::vector<double>{intercept, slope};
  input.xMin = -1;
  input.xMax = 11;
  return input;
}

// The y range is 12 wide with its margins (curves from -1 to 11): on a panel
// 600 pixels high a pixel is 0.02. The residuals are 0, so their range is
// 2.3 wide: on a panel 200 pixels high a pixel is 0.0115.
TEST(PlotScene, ReferenceShownWhereItIsMoreThanAPixelAway) {
  const struct {
    double intercept, slope;
    bool shown, offsetShown;
  } cases[] = {
      {0, 1, false, false},   {0.01, 1, false, false}, {0.015, 1, false, true},
      {0.03, 1, true, true},  {0, 1.002, false, true},  // 0.022 at x = 11, but the range grows
      {0, 1.004, true, true},
  };
  for (const auto& c : cases) {
    const PlotScene scene = *BuildScene(Line(c.intercept, c.slope));
    EXPECT_EQ(ShowsReference(scene, 600), c.shown) << c.intercept << " + " << c.slope << " x";
    EXPECT_EQ(ShowsReferenceOffset(scene, 200), c.offsetShown)
        << c.intercept << " + " << c.slope << " x";
  }
  PlotInput withoutFit = Line(0, 1);
  withoutFit.coefficients.reset();
  EXPECT_TRUE(ShowsReference(*BuildScene(withoutFit), 600));
  EXPECT_FALSE(ShowsReferenceOffset(*BuildScene(withoutFit), 200));
  EXPECT_TRUE(std::isnan(ResidualOf(withoutFit, withoutFit.points[1])));
}

// One point at order 0: no width in x or y, yet a scale around the point; the
// residual panel keeps a scale when every residual is 0.
TEST(PlotScene, RangesWithoutWidth) {
  PlotInput input;
  input.points = {{5, 1}};
  input.coefficients = std::vector<double>{1};
  input.xMin = input.xMax = 5;
  const PlotScene scene = *BuildScene(input);
  EXPECT_EQ(scene.x.low, 4.5);
  EXPECT_EQ(scene.x.high, 5.5);
  EXPECT_LT(scene.y.low, 1);
  EXPECT_GT(scene.y.high, 1);
  EXPECT_EQ(ResidualOf(input, input.points[0]), 0);
  EXPECT_EQ(scene.residual.low, -1.15);
}

// A weighted fit's residuals are in sigmas, and its bars widen the y range.
TEST(PlotScene, WeightedResidualsInSigmasAndBarsInTheRange) {
  PlotInput input = Line(0, 1);
  input.referenceCoefficients.reset();
  input.weighted = true;
  input.points = {{0, 1, 0.5}, {10, 10, 4}};
  EXPECT_EQ(ResidualOf(input, input.points[0]), 2);
  EXPECT_EQ(ResidualOf(input, input.points[1]), 0);
  const PlotScene scene = *BuildScene(input);
  EXPECT_LT(scene.y.high, 15);
  EXPECT_GT(scene.y.high, 14);  // 10 + 4 and a margin
  EXPECT_EQ(scene.residual.high, 2 * 1.15);
}

// A curve that leaves the doubles is broken there and leaves the range alone.
TEST(PlotScene, CurveBeyondTheDoubles) {
  PlotInput input = Line(0, 1);
  input.coefficients = std::vector<double>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1e306};
  input.referenceCoefficients.reset();
  const PlotScene scene = *BuildScene(input);
  EXPECT_TRUE(std::isnan(scene.fit.back().y));
  EXPECT_EQ(scene.fit.front().y, 1e306);
  EXPECT_LE(scene.y.high, 1e301);
}

// A curve and residuals the caller evaluated are drawn as given.
TEST(PlotScene, TheCallersCurveAndResiduals) {
  PlotInput input = Line(0, 1);
  input.curve = std::vector<PlotPoint>{{0, 5}, {0.5, 7}, {1, 6}};
  input.residualOf = [](const PlotPoint&) { return 0.25; };
  const std::optional<PlotScene> scene = BuildScene(input);
  ASSERT_TRUE(scene);
  ASSERT_EQ(scene->fit.size(), 3u);
  EXPECT_EQ(scene->fit[1].y, 7);
  EXPECT_EQ(ResidualOf(input, input.points.front()), 0.25);
  EXPECT_GE(scene->y.high, 7);
  EXPECT_EQ(scene->residual.high, 0.25 * 1.15);
}

TEST(CaptionText, Numbers) {
  EXPECT_EQ(SignificantText(0.012345, 4), "0.01235");
  EXPECT_EQ(SignificantText(-1.5e-7, 4), "\u22121.5\u00d710\u207b\u2077");
  EXPECT_EQ(SignificantText(123456789, 4), "1.235\u00d710\u2078");
  EXPECT_EQ(RSquaredText(1), "1");
  EXPECT_EQ(RSquaredText(0.95123), "0.9512");
  EXPECT_EQ(RSquaredText(0.99999999987), "0.999999999870");
  EXPECT_EQ(RSquaredText(-0.25), "\u22120.2500");
  PlotInput input;
  input.order = -2;
  input.points = {{1, 2}};
  input.coefficients = std::vector<double>{};
  EXPECT_EQ(StatisticsLine(input, false),
            "Order \u22122 (the polynomial 0) \u00b7 1 point \u00b7 R\u00b2 n/a \u00b7 residual "
            "standard deviation n/a");
  input.order = 1;
  input.points.push_back({2, 5});
  input.coefficients.reset();
  input.rSquared = 0.98;
  EXPECT_EQ(StatisticsLine(input, true),
            "Order 1 \u00b7 2 points \u00b7 no fit \u00b7 exact least squares: R\u00b2 = 0.9800 "
            "\u00b7 residual standard deviation n/a");
  input.skippedLines = 37;
  EXPECT_EQ(StatisticsLine(input, false).substr(0, 61),
            "Order 1 \u00b7 2 points (37 lines skipped for a missing value) \u00b7");
}

}  // namespace
}  // namespace polyreg

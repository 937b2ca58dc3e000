// What polyreg fit's plot draws of the NIST set Filip at order 10, where x^k
// cancel to 7 digits in doubles: every sample of the curve the exact value
// correctly rounded, every residual the exact one of the points' doubles to
// its last bit or so.
#include "fit/fit_plot.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "exact/ratio.h"
#include "fit/data_input.h"
#include "fit/data_reader.h"
#include "fit/fit_options.h"
#include "fit/fit_uncertainty.h"

namespace polyreg {
namespace {

mpq_class ExactValue(const LeastSquaresSolution& fit, const mpq_class& x) {
  mpq_class value = 0;
  for (auto c = fit.coefficients.rbegin(); c != fit.coefficients.rend(); ++c) {
    value = value * x + MpqOf(*c);
  }
  return value;
}

TEST(FitPlot, TheCurveAndTheResidualsOfFilipFromTheExactPolynomial) {
  FitOptions options;
  options.order = 10;
  DataOptions dataOptions;
  dataOptions.order = 10;
  DataInput input("tests/fit/nist/Filip.csv", dataOptions, true);
  const DataSet& data = input.Data();
  ASSERT_EQ(data.error, "");
  const PointPass pass = [&input](const PointSink& visit) { return input.Replay(visit); };
  AnalysisRefusal refusal;
  const std::optional<AnalysedFit> fit = AnalyseFit(data, 10, options.analysis, pass, refusal);
  ASSERT_TRUE(fit);

  PlotInput plot;
  plot.xMin = -9.1;
  plot.xMax = -2.9;
  AddExactCurve(*fit, plot);
  ASSERT_TRUE(plot.curve);
  ASSERT_EQ(plot.curve->size(), static_cast<std::size_t>(kCurveSamples));
  EXPECT_EQ(plot.curve->front().x, -9.1);
  EXPECT_EQ(plot.curve->back().x, -2.9);
  for (const PlotPoint& sample : *plot.curve) {
    ASSERT_EQ(sample.y, NearestDouble(ExactValue(fit->solution, mpq_class(sample.x))))
        << "at " << sample.x;
  }

  ASSERT_TRUE(plot.residualOf);
  int points = 0;
  ASSERT_FALSE(input.Replay([&](const ScannedPoint& point) {
    const PointValues at = ValuesOf(point);
    const double residual = plot.residualOf({at.x, at.y});
    const mpq_class exact = mpq_class(at.y) - ExactValue(fit->solution, mpq_class(at.x));
    // Its rounding to a double and 10^-25 (of a y near 0.8).
    const double error = NearestDouble(mpq_class(abs(mpq_class(residual) - exact)));
    EXPECT_LE(error, std::fabs(NearestDouble(exact)) * 0x1p-52 + 1e-25) << "line " << point.line;
    ++points;
  }));
  EXPECT_EQ(points, 82);
}

}  // namespace
}  // namespace polyreg

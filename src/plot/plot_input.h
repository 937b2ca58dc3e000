// What a plot of one fit shows, independent of where the numbers come from.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace polyreg {

// The samples of a curve across the plot's x range: more than a plot has
// pixel columns; a multiple of 4, plus 1, so that every 4th sample (the curve
// as drawn) still ends at the range's end.
inline constexpr int kCurveSamples = 1601;

struct PlotPoint {
  double x = 0;
  double y = 0;
  double sigma = 0;  // y's standard uncertainty, of a weighted fit's point
};

// The points of a plot that are not held: `replay` gives each to the visitor,
// in the same order every time it is called (the plot calls it a few times,
// so that the points of a file of any size are drawn in flat memory); false
// when they could not be given again, and the plot is then not drawn.
using PlotPointVisitor = std::function<void(const PlotPoint&)>;
struct PlotPointReplay {
  std::size_t count = 0;  // how many each call gives
  std::function<bool(const PlotPointVisitor&)> replay;
};

// The bands about a fit at increasing x: the confidence band of the mean and
// the prediction band of a new observation (empty where the fit has none), at
// one level.
struct PlotBands {
  std::vector<double> x;
  std::vector<double> confidenceLow, confidenceHigh;
  std::vector<double> predictionLow, predictionHigh;
  std::string level;  // as the legend names it: "95 %"
};

// An x axis of dates: x = 0 at originSeconds (since 1970-01-01T00:00:00Z),
// in units of unitSeconds (86400: days).
struct PlotDateAxis {
  double originSeconds = 0;
  double unitSeconds = 86400;
};

// What the caption under the plot holds: nothing; the statistics line; the
// statistics line and the warnings.
enum class PlotCaption { None, Short, Full };

struct PlotInput {
  std::vector<PlotPoint> points;
  std::optional<PlotPointReplay> replayed;  // in place of `points` when set
  int order = 0;
  // The coefficients of x^0, x^1, ... as the screen shows them; empty for a
  // negative order (the polynomial 0); none when the fit ended with an error.
  std::optional<std::vector<double>> coefficients;
  // The exact least-squares solution of the same points, where it exists.
  std::optional<std::vector<double>> referenceCoefficients;
  // The fit's curve (kCurveSamples points across the x range) and each
  // point's residual y - p(x) as the caller evaluates them (polyreg fit: from
  // the exact polynomial), drawn instead of those of `coefficients`.
  std::optional<std::vector<PlotPoint>> curve;
  std::function<double(const PlotPoint&)> residualOf;
  double xMin = 0;  // the x range of the plot
  double xMax = 0;
  std::optional<double> rSquared;
  std::optional<double> residualStandardDeviation;
  // A fit weighted by 1/sigma^2: each point with its +-sigma bar, the
  // residuals in sigmas (residual / sigma), the caption's reduced chi^2 in
  // place of the residual standard deviation.
  bool weighted = false;
  std::optional<double> reducedChiSquare;
  std::vector<std::string> warnings;  // one line each in the caption
  PlotCaption caption = PlotCaption::Full;
  // The axis titles and a title above the plot, UTF-8; empty: the axes are
  // called x and y, and there is no title.
  std::string xLabel;
  std::string yLabel;
  std::string title;
  // Drawn when set: the confidence band shaded, the prediction band as lines.
  std::optional<PlotBands> bands;
  // Lines of the data skipped for a missing value: the caption counts them.
  long long skippedLines = 0;
  // Set when x is dates: the x axis is labelled with them.
  std::optional<PlotDateAxis> xDates;
};

}  // namespace polyreg

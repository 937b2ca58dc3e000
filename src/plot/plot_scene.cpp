#include "plot/plot_scene.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace polyreg {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMargin = 0.05;          // of the span, above and below the values
constexpr double kResidualMargin = 0.15;  // of the largest residual

// A range of no width (one point, or all at one x) gets one around the value,
// a tenth of its size (1 at 0), so that the plot still has a scale.
AxisRange Widened(double low, double high) {
  if (low < high) {
    return {low, high};
  }
  // The absolute value keeps low below high for negative values too: -50 gives -55 to -45, and 0
  // gives -1 to 1.
  const double half = low == 0 ? 1 : std::fabs(low) / 10;
  return {low - half, low + half};
}

// Values beyond this are left out of a range, so that its span and margins
// stay finite; the curves are drawn off the panel there.
constexpr double kLargestInRange = 1e300;

// The smallest and largest of the values up to kLargestInRange in size;
// nothing when there are none.
struct Extent {
  // Starting with low above high marks the extent as empty, and the first value accepted replaces
  // both ends.
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  void Add(double value) {
    // NaN fails this comparison, so it is left out along with the infinities.
    if (std::fabs(value) <= kLargestInRange) {
      low = std::min(low, value);
      high = std::max(high, value);
    }
  }
  bool Empty() const {
    return low > high;
  }
};

// What the ranges take of the points, in one pass over them.
struct PointExtents {
  Extent x;
  Extent y;
  double largestResidual = 0;
};

std::optional<PointExtents> ExtentsOf(const PlotInput& input) {
  PointExtents extents;
  const bool read = ForEachPoint(input, [&](const PlotPoint& point) {
    extents.x.Add(point.x);
    extents.y.Add(point.y);
    if (input.weighted) {  // the bars show whole
      extents.y.Add(point.y - point.sigma);
      extents.y.Add(point.y + point.sigma);
    }
    const double residual = std::fabs(ResidualOf(input, point));
    if (residual <= kLargestInRange) {
      extents.largestResidual = std::max(extents.largestResidual, residual);
    }
  });
  return read ? std::optional(extents) : std::nullopt;
}

AxisRange XRange(const PlotInput& input, const Extent& points) {
  if (std::isfinite(input.xMin) && std::isfinite(input.xMax) && input.xMin < input.xMax) {
    return {input.xMin, input.xMax};
  }
  return points.Empty() ? AxisRange{-1, 1} : Widened(points.low, points.high);
}

std::vector<PlotPoint> Sample(const std::vector<double>& coefficients, AxisRange x) {
  std::vector<PlotPoint> samples(kCurveSamples);
  for (int i = 0; i < kCurveSamples; ++i) {
    // Dividing by one less than the number of samples puts the first and last on the two ends of
    // the range. Curves sampled over the same range share their x values, so they can be compared
    // index by index.
    const double at = x.low + (x.high - x.low) * i / (kCurveSamples - 1);
    samples[static_cast<std::size_t>(i)] = {at, PolynomialAt(coefficients, at)};
  }
  return samples;
}

AxisRange YRange(const PlotInput& input, const PlotScene& scene, Extent extent) {
  for (const std::vector<PlotPoint>* curve : {&scene.fit, &scene.reference}) {
    for (const PlotPoint& sample : *curve) {
      extent.Add(sample.y);
    }
  }
  if (input.bands) {
    for (const std::vector<double>* edge :
         {&input.bands->predictionLow, &input.bands->predictionHigh}) {
      for (const double y : *edge) {
        extent.Add(y);
      }
    }
  }
  if (extent.Empty()) {
    return {-1, 1};
  }
  const AxisRange range = Widened(extent.low, extent.high);
  const double margin = (range.high - range.low) * kMargin;
  return {range.low - margin, range.high + margin};
}

AxisRange ResidualRange(double largest) {
  if (largest == 0) {
    largest = 1;
  }
  const double half = largest * (1 + kResidualMargin);
  return {-half, half};
}

}  // namespace

// Horner's scheme from the highest power down: coefficients 1, 2, 3 at x = 2 give 3, then 8, then
// 17. No coefficients give 0. A result that is not finite becomes NaN.
double PolynomialAt(const std::vector<double>& coefficients, double x) {
  long double sum = 0;
  for (auto c = coefficients.rbegin(); c != coefficients.rend(); ++c) {
    sum = sum * x + *c;
  }
  const double value = static_cast<double>(sum);
  return std::isfinite(value) ? value : kNaN;
}

std::size_t PointCount(const PlotInput& input) {
  return input.replayed ? input.replayed->count : input.points.size();
}

bool ForEachPoint(const PlotInput& input, const PlotPointVisitor& visit) {
  if (input.replayed) {
    return input.replayed->replay(visit);
  }
  for (const PlotPoint& point : input.points) {
    visit(point);
  }
  return true;
}

double ResidualOf(const PlotInput& input, const PlotPoint& point) {
  if (!input.coefficients) {
    return kNaN;
  }
  const double residual = input.residualOf ? input.residualOf(point)
                                           : point.y - PolynomialAt(*input.coefficients, point.x);
  return input.weighted ? residual / point.sigma : residual;
}

std::optional<PlotScene> BuildScene(const PlotInput& input) {
  const std::optional<PointExtents> extents = ExtentsOf(input);
  if (!extents) {
    return std::nullopt;
  }
  PlotScene scene;
  scene.x = XRange(input, extents->x);
  if (input.curve) {
    scene.fit = *input.curve;
  } else if (input.coefficients) {
    scene.fit = Sample(*input.coefficients, scene.x);
  }
  if (input.referenceCoefficients) {
    scene.reference = Sample(*input.referenceCoefficients, scene.x);
  }
  if (!scene.fit.empty() && !scene.reference.empty()) {
    for (std::size_t i = 0; i < scene.fit.size(); ++i) {
      const double offset = scene.reference[i].y - scene.fit[i].y;
      scene.referenceOffset.push_back({scene.fit[i].x, std::isfinite(offset) ? offset : kNaN});
    }
  }
  scene.y = YRange(input, scene, extents->y);
  scene.residual = ResidualRange(extents->largestResidual);
  return scene;
}

// Visible means more than one pixel apart at some sample: a y range of 10 over 500 pixels makes a
// pixel 0.02. Without a fit, any reference counts as visible.
bool ShowsReference(const PlotScene& scene, double heightPixels) {
  if (scene.reference.empty() || scene.fit.empty()) {
    return !scene.reference.empty();
  }
  const double pixel = (scene.y.high - scene.y.low) / heightPixels;
  for (std::size_t i = 0; i < scene.fit.size(); ++i) {
    const double fit = scene.fit[i].y;
    const double reference = scene.reference[i].y;
    // A comparison with NaN is false, so a sample where just one curve has a value needs its own
    // test; where both are NaN there is no difference.
    if (std::isnan(fit) != std::isnan(reference) || std::fabs(fit - reference) > pixel) {
      return true;
    }
  }
  return false;
}

// The pixel is measured on the residual axis, whose scale differs from that of the y axis. NaN
// offsets never count.
bool ShowsReferenceOffset(const PlotScene& scene, double heightPixels) {
  const double pixel = (scene.residual.high - scene.residual.low) / heightPixels;
  return std::any_of(scene.referenceOffset.begin(), scene.referenceOffset.end(),
                     [pixel](const PlotPoint& offset) { return std::fabs(offset.y) > pixel; });
}

}  // namespace polyreg

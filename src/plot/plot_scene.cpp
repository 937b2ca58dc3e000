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
  const double half = low == 0 ? 1 : std::fabs(low) / 10;
  return {low - half, low + half};
}

// Values beyond this are left out of a range, so that its span and margins
// stay finite; the curves are drawn off the panel there.
constexpr double kLargestInRange = 1e300;

// The smallest and largest of the values up to kLargestInRange in size;
// nothing when there are none.
struct Extent {
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  void Add(double value) {
    if (std::fabs(value) <= kLargestInRange) {
      low = std::min(low, value);
      high = std::max(high, value);
    }
  }
  bool Empty() const {
    return low > high;
  }
};

AxisRange XRange(const PlotInput& input) {
  if (std::isfinite(input.xMin) && std::isfinite(input.xMax) && input.xMin < input.xMax) {
    return {input.xMin, input.xMax};
  }
  Extent extent;
  for (const PlotPoint& point : input.points) {
    extent.Add(point.x);
  }
  return extent.Empty() ? AxisRange{-1, 1} : Widened(extent.low, extent.high);
}

std::vector<PlotPoint> Sample(const std::vector<double>& coefficients, AxisRange x) {
  std::vector<PlotPoint> samples(kCurveSamples);
  for (int i = 0; i < kCurveSamples; ++i) {
    const double at = x.low + (x.high - x.low) * i / (kCurveSamples - 1);
    samples[static_cast<std::size_t>(i)] = {at, PolynomialAt(coefficients, at)};
  }
  return samples;
}

AxisRange YRange(const PlotInput& input, const PlotScene& scene) {
  Extent extent;
  for (const PlotPoint& point : input.points) {
    extent.Add(point.y);
  }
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

AxisRange ResidualRange(const std::vector<double>& residuals) {
  double largest = 0;
  for (const double residual : residuals) {
    if (std::fabs(residual) <= kLargestInRange) {
      largest = std::max(largest, std::fabs(residual));
    }
  }
  if (largest == 0) {
    largest = 1;
  }
  const double half = largest * (1 + kResidualMargin);
  return {-half, half};
}

}  // namespace

double PolynomialAt(const std::vector<double>& coefficients, double x) {
  long double sum = 0;
  for (auto c = coefficients.rbegin(); c != coefficients.rend(); ++c) {
    sum = sum * x + *c;
  }
  const double value = static_cast<double>(sum);
  return std::isfinite(value) ? value : kNaN;
}

PlotScene BuildScene(const PlotInput& input) {
  PlotScene scene;
  scene.x = XRange(input);
  if (input.curve) {
    scene.fit = *input.curve;
  } else if (input.coefficients) {
    scene.fit = Sample(*input.coefficients, scene.x);
  }
  if (input.residuals) {
    scene.residuals = *input.residuals;
  } else if (input.coefficients) {
    for (const PlotPoint& point : input.points) {
      scene.residuals.push_back(point.y - PolynomialAt(*input.coefficients, point.x));
    }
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
  scene.y = YRange(input, scene);
  scene.residual = ResidualRange(scene.residuals);
  return scene;
}

bool ShowsReference(const PlotScene& scene, double heightPixels) {
  if (scene.reference.empty() || scene.fit.empty()) {
    return !scene.reference.empty();
  }
  const double pixel = (scene.y.high - scene.y.low) / heightPixels;
  for (std::size_t i = 0; i < scene.fit.size(); ++i) {
    const double fit = scene.fit[i].y;
    const double reference = scene.reference[i].y;
    if (std::isnan(fit) != std::isnan(reference) || std::fabs(fit - reference) > pixel) {
      return true;
    }
  }
  return false;
}

bool ShowsReferenceOffset(const PlotScene& scene, double heightPixels) {
  const double pixel = (scene.residual.high - scene.residual.low) / heightPixels;
  return std::any_of(scene.referenceOffset.begin(), scene.referenceOffset.end(),
                     [pixel](const PlotPoint& offset) { return std::fabs(offset.y) > pixel; });
}

}  // namespace polyreg

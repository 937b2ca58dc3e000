// The numbers a plot draws, worked out from its input before anything is drawn:
// the ranges, the sampled curves and the residuals.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "plot/plot_input.h"

namespace polyreg {

struct AxisRange {
  double low = 0;
  double high = 1;
};

struct PlotScene {
  AxisRange x;
  AxisRange y;
  AxisRange residual;  // symmetric about 0
  // The curves at kCurveSamples x across the range (the fit's as the input
  // gives it, where it does), y NaN where a value leaves the doubles; empty
  // without coefficients.
  std::vector<PlotPoint> fit;        // the screen's coefficients
  std::vector<PlotPoint> reference;  // the exact solution
  // The exact solution less the fit, at the same x: the exact curve as the
  // residual panel shows it; empty without both.
  std::vector<PlotPoint> referenceOffset;
};

// The polynomial with coefficients of x^0, x^1, ... at x, by Horner's scheme in
// extended precision; NaN where the value is not a finite double.
double PolynomialAt(const std::vector<double>& coefficients, double x);

// The points held or replayed: how many, and each in order to `visit` (false
// when a replay could not give them again).
std::size_t PointCount(const PlotInput& input);
bool ForEachPoint(const PlotInput& input, const PlotPointVisitor& visit);

// The residual of a point against the fit, in sigmas for a weighted fit; NaN
// without a fit, or where it is not a finite double.
double ResidualOf(const PlotInput& input, const PlotPoint& point);

// Nothing when the points could not be replayed.
std::optional<PlotScene> BuildScene(const PlotInput& input);

// Whether the reference curve is worth drawing beside the fit on a panel
// heightPixels high: it lies more than a pixel from the fit somewhere, or
// there is no fit.
bool ShowsReference(const PlotScene& scene, double heightPixels);

// Whether the reference curve is worth drawing in the residual panel, as its
// distance from the fit, on a panel heightPixels high: it lies more than a
// pixel from the zero line somewhere (NaN where a curve leaves the doubles
// counts as near).
bool ShowsReferenceOffset(const PlotScene& scene, double heightPixels);

}  // namespace polyreg

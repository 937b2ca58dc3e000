// The plot of one fit drawn with cairo on a page of 16 by 12 cm, in points.
#pragma once

#include <cairo.h>

#include <cstddef>

#include "plot/plot_input.h"

namespace polyreg {

inline constexpr double kPageWidthPoints = 16 / 2.54 * 72;
inline constexpr double kPageHeightPoints = 12 / 2.54 * 72;
// The PNG: the page at 1200 by 900 pixels. Its pixel is also the one by which
// the reference curve is judged visible, whatever the format.
inline constexpr int kPngWidth = 1200;
inline constexpr int kPngHeight = 900;
inline constexpr double kPixelsPerPoint = kPngWidth / kPageWidthPoints;

// Beyond this many points the markers are dots in a picture of each panel.
inline constexpr std::size_t kRasterPoints = 20'000;

// Draws the whole page, background included, at user units of one point;
// false when the points of a replay could not be given again.
bool DrawPlot(cairo_t* cairo, const PlotInput& input);

}  // namespace polyreg

#include "plot/plot_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plot/caption_text.h"
#include "plot/date_ticks.h"
#include "plot/dot_raster.h"
#include "plot/nice_ticks.h"
#include "plot/plot_fonts.h"
#include "plot/plot_scene.h"
#include "plot/plot_style.h"
#include "plot/plot_text.h"

namespace polyreg {
namespace {

constexpr double kTickFontSize = 8;
constexpr double kTitleFontSize = 9;
constexpr double kCaptionFontSize = 8;
constexpr double kLegendFontSize = 8;
constexpr double kCapHeight = 0.73;  // of the font size: the height of digits and capitals
constexpr double kCaptionLineHeight = 10.5;
constexpr int kMostWarningLines = 4;

constexpr double kFrameWidth = 0.6;
constexpr double kTickLength = 3.5;
constexpr double kCurveWidth = 1.1;
constexpr double kMarkerRadius = 2.4;
constexpr double kMarkerLineWidth = 0.85;
constexpr double kDash[] = {4.0, 2.5};
constexpr double kPlotTitleFontSize = 11;
constexpr double kPlotTitleRoom = 16;  // above the main panel, for a title

// Rings for a few points; for many, where rings would run together into a
// blot, small translucent dots, smaller the more there are, so that the
// density still shows (at 10,000 points a dot of 0.8 points at 35 % ink).
constexpr std::size_t kManyPoints = 500;
constexpr double kSmallestDot = 0.8;
constexpr double kDotAlpha = 0.35;

struct MarkerStyle {
  double radius = kMarkerRadius;
  bool dot = false;
};

MarkerStyle MarkerStyleFor(std::size_t points) {
  if (points <= kManyPoints) {
    return {};
  }
  const double shrink = std::sqrt(static_cast<double>(kManyPoints) / static_cast<double>(points));
  return {std::max(kSmallestDot, kMarkerRadius * 0.8 * shrink), true};
}

struct Box {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  double Right() const {
    return left + width;
  }
  double Bottom() const {
    return top + height;
  }
  bool Contains(double x, double y) const {
    return x >= left && x <= Right() && y >= top && y <= Bottom();
  }
};

// A panel: a box on the page with the world ranges it shows.
struct Panel {
  Box box;
  AxisRange x;
  AxisRange y;
  double X(double value) const {
    return box.left + (value - x.low) / (x.high - x.low) * box.width;
  }
  // Values far outside are held a little beyond the box: cairo's coordinates
  // are fixed-point, and the clip hides the rest.
  double Y(double value) const {
    const double y0 = box.top + (y.high - value) / (y.high - y.low) * box.height;
    return std::clamp(y0, box.top - 2 * box.height, box.Bottom() + 2 * box.height);
  }
};

struct Axis {
  std::vector<double> values;  // of the ticks
  TickLabels labels;
};

Axis MakeAxis(AxisRange range, int maxTicks) {
  const TickScale scale = NiceTicks(range.low, range.high, maxTicks);
  return {TickValues(scale), LabelTicks(scale)};
}

// An axis of dates where x is dates and the range holds two calendar ticks.
Axis MakeAxis(AxisRange range, int maxTicks, const std::optional<PlotDateAxis>& dates) {
  if (dates) {
    DateTicks ticks = NiceDateTicks(range.low, range.high, *dates, maxTicks);
    if (!ticks.values.empty()) {
      return {std::move(ticks.values), TickLabels{std::move(ticks.texts), 0}};
    }
  }
  return MakeAxis(range, maxTicks);
}

// Text.

void SetColour(cairo_t* cairo, Colour colour) {
  cairo_set_source_rgb(cairo, colour.red, colour.green, colour.blue);
}

double TextWidth(cairo_t* cairo, const std::string& text) {
  cairo_text_extents_t extents;
  cairo_text_extents(cairo, DrawableText(text).c_str(), &extents);
  return extents.x_advance;
}

// Shows text with the middle of its capitals at y, aligned on x: alignX 0
// starts it there, 0.5 centres it, 1 ends it there.
void ShowText(cairo_t* cairo, const std::string& text, double x, double y, double alignX) {
  cairo_matrix_t font;
  cairo_get_font_matrix(cairo, &font);
  cairo_move_to(cairo, x - alignX * TextWidth(cairo, text), y + kCapHeight * font.yy / 2);
  cairo_show_text(cairo, DrawableText(text).c_str());
}

// Shows text turned a quarter left, centred on (x, y).
void ShowUpwardText(cairo_t* cairo, const std::string& text, double x, double y) {
  cairo_save(cairo);
  cairo_translate(cairo, x, y);
  cairo_rotate(cairo, -M_PI / 2);
  ShowText(cairo, text, 0, 0, 0.5);
  cairo_restore(cairo);
}

double WidestLabel(cairo_t* cairo, const Axis& axis) {
  double widest = 0;
  for (const std::string& text : axis.labels.texts) {
    widest = std::max(widest, TextWidth(cairo, text));
  }
  return widest;
}

// Splits text into lines no wider than width, at blanks.
std::vector<std::string> Wrapped(cairo_t* cairo, const std::string& text, double width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    end = end == std::string::npos ? text.size() : end;
    const std::string word = text.substr(start, end - start);
    const std::string longer = line.empty() ? word : line + " " + word;
    if (!line.empty() && TextWidth(cairo, longer) > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = longer;
    }
    start = end + 1;
  }
  if (!line.empty()) {
    lines.push_back(line);
  }
  return lines;
}

// The warning lines of the caption, each warning wrapped; when they do not
// fit, the last line says how many are left out.
std::vector<std::string> WarningLines(cairo_t* cairo, const std::vector<std::string>& warnings,
                                      double width) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < warnings.size(); ++i) {
    const std::vector<std::string> more = Wrapped(cairo, "Warning: " + warnings[i], width);
    if (lines.size() + more.size() > kMostWarningLines ||
        (lines.size() + more.size() == kMostWarningLines && i + 1 < warnings.size())) {
      const std::size_t left = warnings.size() - i;
      lines.resize(std::min<std::size_t>(lines.size(), kMostWarningLines - 1));
      lines.push_back("\u2026 and " + std::to_string(left) +
                      (left == 1 ? " more warning" : " more warnings"));
      break;
    }
    lines.insert(lines.end(), more.begin(), more.end());
  }
  return lines;
}

// Layout.

// In which panels the exact curve is drawn: where it lies more than a pixel
// from the fit.
struct ReferenceShown {
  bool main = false;
  bool residual = false;
};

struct Layout {
  Panel main;
  Panel residual;
  Axis x;
  Axis y;
  Axis residualAxis;
  std::vector<std::string> statistics;
  std::vector<std::string> warnings;
  double captionTop = 0;
};

constexpr double kOuterMargin = 8;
constexpr double kLabelGap = 3;      // between a tick label and the frame
constexpr double kPowerRoom = 10;    // above a panel whose axis has a factor
constexpr double kPanelGap = 7;      // between the main panel and the residual panel
constexpr double kMainShare = 0.72;  // of the height both panels share

Axis FittingXAxis(cairo_t* cairo, AxisRange range, double width,
                  const std::optional<PlotDateAxis>& dates) {
  for (int most = 9;; --most) {
    Axis axis = MakeAxis(range, most, dates);
    if (most == 3 ||
        (WidestLabel(cairo, axis) + 10) * static_cast<double>(axis.values.size()) <= width) {
      return axis;
    }
  }
}

// The layout of the page; `reference` tells whether the exact curve is drawn
// (the caption says so).
Layout MakeLayout(cairo_t* cairo, const PlotInput& input, const PlotScene& scene, bool reference) {
  Layout layout;
  cairo_set_font_size(cairo, kTickFontSize);
  layout.y = MakeAxis(scene.y, 7);
  layout.residualAxis = MakeAxis(scene.residual, 4);
  const double labelWidth =
      std::max(WidestLabel(cairo, layout.y), WidestLabel(cairo, layout.residualAxis));
  const double left = kOuterMargin + kTitleFontSize + 6 + labelWidth + kLabelGap;
  const double width = kPageWidthPoints - left - 2 * kOuterMargin;
  layout.x = FittingXAxis(cairo, scene.x, width, input.xDates);

  cairo_set_font_size(cairo, kCaptionFontSize);
  const double captionWidth = kPageWidthPoints - 2 * kOuterMargin;
  if (input.caption != PlotCaption::None) {
    layout.statistics = Wrapped(cairo, StatisticsLine(input, reference), captionWidth);
  }
  if (input.caption == PlotCaption::Full) {
    layout.warnings = WarningLines(cairo, input.warnings, captionWidth);
  }
  const double captionHeight =
      kCaptionLineHeight * static_cast<double>(layout.statistics.size() + layout.warnings.size());
  layout.captionTop = kPageHeightPoints - kOuterMargin - captionHeight;

  const double top = kOuterMargin + (layout.y.labels.power != 0 ? kPowerRoom : 2) +
                     (input.title.empty() ? 0 : kPlotTitleRoom);
  const double residualGap = kPanelGap + (layout.residualAxis.labels.power != 0 ? kPowerRoom : 0);
  const double xAxisRoom = kTickLength + kLabelGap + 2 * kTickFontSize + kTitleFontSize + 4;
  const double shared = layout.captionTop - top - residualGap - xAxisRoom;
  const double mainHeight = shared * kMainShare;
  layout.main = {{left, top, width, mainHeight}, scene.x, scene.y};
  layout.residual = {
      {left, top + mainHeight + residualGap, width, shared - mainHeight}, scene.x, scene.residual};
  return layout;
}

// Drawing.

void ClipTo(cairo_t* cairo, const Box& box) {
  cairo_rectangle(cairo, box.left, box.top, box.width, box.height);
  cairo_clip(cairo);
}

void DrawFrame(cairo_t* cairo, const Box& box) {
  SetColour(cairo, kInk);
  cairo_set_line_width(cairo, kFrameWidth);
  cairo_rectangle(cairo, box.left, box.top, box.width, box.height);
  cairo_stroke(cairo);
}

// Tick marks inward on all four sides; labels left and, when asked, below.
void DrawTicks(cairo_t* cairo, const Panel& panel, const Axis& x, const Axis& y, bool xLabels) {
  const Box& box = panel.box;
  SetColour(cairo, kInk);
  cairo_set_line_width(cairo, kFrameWidth);
  cairo_set_font_size(cairo, kTickFontSize);
  for (std::size_t i = 0; i < x.values.size(); ++i) {
    const double at = panel.X(x.values[i]);
    cairo_move_to(cairo, at, box.Bottom());
    cairo_rel_line_to(cairo, 0, -kTickLength);
    cairo_move_to(cairo, at, box.top);
    cairo_rel_line_to(cairo, 0, kTickLength);
    if (xLabels) {
      const double labelMiddle = box.Bottom() + kLabelGap + kTickFontSize * 0.8;
      ShowText(cairo, x.labels.texts[i], at, labelMiddle, 0.5);
    }
  }
  for (std::size_t i = 0; i < y.values.size(); ++i) {
    const double at = panel.Y(y.values[i]);
    cairo_move_to(cairo, box.left, at);
    cairo_rel_line_to(cairo, kTickLength, 0);
    cairo_move_to(cairo, box.Right(), at);
    cairo_rel_line_to(cairo, -kTickLength, 0);
    ShowText(cairo, y.labels.texts[i], box.left - kLabelGap, at, 1);
  }
  cairo_stroke(cairo);
  if (y.labels.power != 0) {
    ShowText(cairo, PowerOfTenText(y.labels.power), box.left, box.top - kPowerRoom / 2, 0);
  }
}

void DrawZeroLines(cairo_t* cairo, const Panel& panel) {
  SetColour(cairo, kZeroColour);
  cairo_set_line_width(cairo, 0.5);
  if (panel.x.low < 0 && panel.x.high > 0) {
    cairo_move_to(cairo, panel.X(0), panel.box.top);
    cairo_line_to(cairo, panel.X(0), panel.box.Bottom());
  }
  if (panel.y.low < 0 && panel.y.high > 0) {
    cairo_move_to(cairo, panel.box.left, panel.Y(0));
    cairo_line_to(cairo, panel.box.Right(), panel.Y(0));
  }
  cairo_stroke(cairo);
}

// One path a marker, so that each is an element of its own in a vector file.
void DrawMarker(cairo_t* cairo, double x, double y, MarkerStyle style = {}) {
  if (style.dot) {
    cairo_set_source_rgba(cairo, kPointColour.red, kPointColour.green, kPointColour.blue,
                          kDotAlpha);
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, x, y, style.radius, 0, 2 * M_PI);
    cairo_fill(cairo);
    return;
  }
  SetColour(cairo, kPointColour);
  cairo_set_line_width(cairo, kMarkerLineWidth);
  cairo_new_sub_path(cairo);
  cairo_arc(cairo, x, y, kMarkerRadius, 0, 2 * M_PI);
  cairo_stroke(cairo);
}

// Beyond kRasterPoints the markers of a panel are dots put straight into a
// picture of it, kRasterScale pixels a point (about 290 dpi), painted in one
// piece: a vector file then holds one image, not a path a point (a million
// points would be half a gigabyte of SVG), and a dot costs a count in a grid
// instead of a cairo path (a million points: 0.2 s, not 7 s). The picture
// blends all the dots at once (plot/dot_raster.h), so that the points need
// not be held: one pass over them fills the grids of both panels.
constexpr double kRasterScale = 4;

// A bar a pixel wide (a quarter of a point) at the dots' ink.
DotRaster PanelRaster(const Box& box, std::size_t count) {
  return DotRaster(static_cast<int>(std::ceil(box.width * kRasterScale)),
                   static_cast<int>(std::ceil(box.height * kRasterScale)),
                   MarkerStyleFor(count).radius * kRasterScale, kDotAlpha, kDotAlpha);
}

void AddDot(DotRaster& raster, const Box& box, double x, double y) {
  raster.Add((x - box.left) * kRasterScale, (y - box.top) * kRasterScale);
}

void PaintRaster(cairo_t* cairo, const Box& box, const DotRaster& raster) {
  const int width = static_cast<int>(std::ceil(box.width * kRasterScale));
  const int height = static_cast<int>(std::ceil(box.height * kRasterScale));
  cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_surface_flush(picture);
  const auto byte = [](double value) {
    return static_cast<std::uint8_t>(std::lround(255 * value));
  };
  raster.Paint(cairo_image_surface_get_data(picture), cairo_image_surface_get_stride(picture),
               {byte(kPointColour.red), byte(kPointColour.green), byte(kPointColour.blue)});
  cairo_surface_mark_dirty(picture);
  cairo_save(cairo);
  cairo_translate(cairo, box.left, box.top);
  cairo_scale(cairo, 1 / kRasterScale, 1 / kRasterScale);
  cairo_set_source_surface(cairo, picture, 0, 0);
  cairo_paint(cairo);
  cairo_restore(cairo);
  cairo_surface_destroy(picture);
}

// The markers of a panel from the points held (at most kRasterPoints): at(i,
// x, y) sets the page position of marker i and tells whether it is drawn.
template <typename At>
void DrawMarkers(cairo_t* cairo, std::size_t count, At at) {
  const MarkerStyle style = MarkerStyleFor(count);
  double x = 0;
  double y = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (at(i, x, y)) {
      DrawMarker(cairo, x, y, style);
    }
  }
}

void StrokeCurve(cairo_t* cairo, bool dashed, Colour colour) {
  SetColour(cairo, colour);
  cairo_set_line_width(cairo, dashed ? kCurveWidth * 0.9 : kCurveWidth);
  cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
  cairo_set_dash(cairo, kDash, dashed ? 2 : 0, 0);
  cairo_stroke(cairo);
  cairo_set_dash(cairo, nullptr, 0, 0);
}

// A polyline through every kDrawnSample-th sample (about a point apart), broken
// where a value is not a number.
void DrawCurve(cairo_t* cairo, const Panel& panel, const std::vector<PlotPoint>& samples,
               bool dashed, Colour colour) {
  constexpr std::size_t kDrawnSample = 4;
  bool drawing = false;
  for (std::size_t i = 0; i < samples.size(); i += kDrawnSample) {
    const PlotPoint& sample = samples[i];
    if (std::isnan(sample.y)) {
      drawing = false;
      continue;
    }
    if (drawing) {
      cairo_line_to(cairo, panel.X(sample.x), panel.Y(sample.y));
    } else {
      cairo_move_to(cairo, panel.X(sample.x), panel.Y(sample.y));
      drawing = true;
    }
  }
  StrokeCurve(cairo, dashed, colour);
}

constexpr double kBandAlpha = 0.16;
constexpr double kPredictionWidth = 0.6;

void ConfidenceShade(cairo_t* cairo) {
  cairo_set_source_rgba(cairo, kFitColour.red, kFitColour.green, kFitColour.blue, kBandAlpha);
}

void StrokePredictionLine(cairo_t* cairo) {
  SetColour(cairo, kFitColour);
  cairo_set_line_width(cairo, kPredictionWidth);
  cairo_stroke(cairo);
}

void BandEdge(cairo_t* cairo, const Panel& panel, const std::vector<double>& x,
              const std::vector<double>& y) {
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (i == 0) {
      cairo_move_to(cairo, panel.X(x[i]), panel.Y(y[i]));
    } else {
      cairo_line_to(cairo, panel.X(x[i]), panel.Y(y[i]));
    }
  }
}

// The confidence band shaded under everything, the prediction band's edges
// as thin lines.
void DrawBands(cairo_t* cairo, const Panel& panel, const PlotBands& bands) {
  if (bands.x.size() < 2) {
    return;
  }
  BandEdge(cairo, panel, bands.x, bands.confidenceHigh);
  for (std::size_t i = bands.x.size(); i-- > 0;) {
    cairo_line_to(cairo, panel.X(bands.x[i]), panel.Y(bands.confidenceLow[i]));
  }
  cairo_close_path(cairo);
  ConfidenceShade(cairo);
  cairo_fill(cairo);
  if (bands.predictionLow.size() != bands.x.size()) {
    return;  // no prediction band (a weighted fit without a new observation's sigma)
  }
  for (const std::vector<double>* edge : {&bands.predictionLow, &bands.predictionHigh}) {
    BandEdge(cairo, panel, bands.x, *edge);
    StrokePredictionLine(cairo);
  }
}

bool HasPredictionBand(const PlotInput& input) {
  return input.bands && !input.bands->predictionLow.empty();
}

// The +-sigma bars of a weighted fit's points held (at most kRasterPoints),
// under their markers: as opaque as a ring, as light as a dot.
constexpr double kBarWidth = 0.5;
void DrawBars(cairo_t* cairo, const Panel& panel, const std::vector<PlotPoint>& points) {
  const MarkerStyle style = MarkerStyleFor(points.size());
  cairo_set_source_rgba(cairo, kPointColour.red, kPointColour.green, kPointColour.blue,
                        style.dot ? kDotAlpha : 1.0);
  cairo_set_line_width(cairo, style.dot ? kBarWidth * 0.6 : kBarWidth);
  for (const PlotPoint& point : points) {
    const double x = panel.X(point.x);
    cairo_move_to(cairo, x, panel.Y(point.y - point.sigma));
    cairo_line_to(cairo, x, panel.Y(point.y + point.sigma));
    // One path a bar, as each marker is, so that no path grows with the points.
    cairo_stroke(cairo);
  }
}

// The markers of more than kRasterPoints points, from one pass over them:
// each panel's picture and how many points lie under each place the legend
// may take.
constexpr std::size_t kLegendPlaces = 9;
struct ManyMarkers {
  DotRaster main;
  DotRaster residual;
  std::array<long, kLegendPlaces> legendPoints{};
};

void DrawMainPanel(cairo_t* cairo, const Layout& layout, const PlotInput& input,
                   const PlotScene& scene, bool reference, const ManyMarkers* many) {
  const Panel& panel = layout.main;
  cairo_save(cairo);
  ClipTo(cairo, panel.box);
  DrawZeroLines(cairo, panel);
  if (input.bands) {
    DrawBands(cairo, panel, *input.bands);
  }
  if (many != nullptr) {
    PaintRaster(cairo, panel.box, many->main);
  } else {
    if (input.weighted) {
      DrawBars(cairo, panel, input.points);
    }
    DrawMarkers(cairo, input.points.size(), [&](std::size_t i, double& x, double& y) {
      x = panel.X(input.points[i].x);
      y = panel.Y(input.points[i].y);
      return true;
    });
  }
  DrawCurve(cairo, panel, scene.fit, false, kFitColour);
  if (reference) {
    DrawCurve(cairo, panel, scene.reference, true, kReferenceColour);
  }
  cairo_restore(cairo);
  DrawFrame(cairo, panel.box);
  DrawTicks(cairo, panel, layout.x, layout.y, false);
}

// The residuals against the fit; where the exact curve is drawn too, it is
// drawn here as well, as its distance from the fit.
void DrawResidualPanel(cairo_t* cairo, const Layout& layout, const PlotInput& input,
                       const PlotScene& scene, bool reference, const ManyMarkers* many) {
  const Panel& panel = layout.residual;
  cairo_save(cairo);
  ClipTo(cairo, panel.box);
  if (input.coefficients) {
    DrawZeroLines(cairo, panel);
  }
  if (reference) {
    DrawCurve(cairo, panel, scene.referenceOffset, true, kReferenceColour);
  }
  if (many != nullptr) {
    PaintRaster(cairo, panel.box, many->residual);
  } else if (input.coefficients) {
    DrawMarkers(cairo, input.points.size(), [&](std::size_t i, double& x, double& y) {
      const double residual = ResidualOf(input, input.points[i]);
      x = panel.X(input.points[i].x);
      y = panel.Y(residual);
      return !std::isnan(residual);
    });
  }
  cairo_restore(cairo);
  DrawFrame(cairo, panel.box);
  if (input.coefficients) {
    DrawTicks(cairo, panel, layout.x, layout.residualAxis, true);
    return;
  }
  DrawTicks(cairo, panel, layout.x, Axis{}, true);  // no residuals, no scale for them
  SetColour(cairo, kZeroColour);
  cairo_set_font_size(cairo, kTitleFontSize);
  ShowText(cairo, "no fit", panel.box.left + panel.box.width / 2,
           panel.box.top + panel.box.height / 2, 0.5);
}

void DrawAxisTitles(cairo_t* cairo, const Layout& layout, const PlotInput& input,
                    const PlotFonts& fonts) {
  SetColour(cairo, kInk);
  const Box& main = layout.main.box;
  const Box& residual = layout.residual.box;
  const double xLabelsBottom = residual.Bottom() + kLabelGap + kTickFontSize * 1.3;
  if (layout.x.labels.power != 0) {
    cairo_set_font_size(cairo, kTickFontSize);
    ShowText(cairo, PowerOfTenText(layout.x.labels.power), residual.Right(),
             xLabelsBottom + kTickFontSize * 0.8, 1);
  }
  const double titleLeft = kOuterMargin + kTitleFontSize / 2;
  cairo_set_font_size(cairo, kTitleFontSize);
  // The default titles are the variables' letters, in italics; titles given
  // are words, upright.
  cairo_set_font_face(cairo, input.xLabel.empty() ? fonts.Oblique() : fonts.Regular());
  ShowText(cairo, input.xLabel.empty() ? "x" : input.xLabel, residual.left + residual.width / 2,
           xLabelsBottom + kTitleFontSize * 0.7, 0.5);
  cairo_set_font_face(cairo, input.yLabel.empty() ? fonts.Oblique() : fonts.Regular());
  ShowUpwardText(cairo, input.yLabel.empty() ? "y" : input.yLabel, titleLeft,
                 main.top + main.height / 2);
  cairo_set_font_face(cairo, fonts.Regular());
  ShowUpwardText(cairo, input.weighted ? "residual / \u03c3" : "residual", titleLeft,
                 residual.top + residual.height / 2);
  if (!input.title.empty()) {
    cairo_set_font_size(cairo, kPlotTitleFontSize);
    const double above = main.top - (layout.y.labels.power != 0 ? kPowerRoom : 2);
    ShowText(cairo, input.title, kPageWidthPoints / 2, above - kPlotTitleRoom / 2, 0.5);
  }
}

// The legend.

enum class LegendSymbol { Marker, Line, DashedLine, Shade, ThinLine };

struct LegendEntry {
  LegendSymbol symbol;
  std::string text;
};

constexpr double kLegendPadding = 4;
constexpr double kLegendRow = 10;
constexpr double kLegendSymbolWidth = 16;
constexpr double kLegendInset = 5;

std::vector<LegendEntry> LegendEntries(const PlotInput& input, bool reference) {
  std::vector<LegendEntry> entries{
      {LegendSymbol::Marker, input.weighted ? "points, \u00b1\u03c3" : "points"}};
  if (input.coefficients) {
    entries.push_back({LegendSymbol::Line, "fit, order " + IntegerText(input.order)});
  }
  if (reference) {
    entries.push_back({LegendSymbol::DashedLine, "exact least squares"});
  }
  if (input.bands) {
    entries.push_back({LegendSymbol::Shade, "confidence band, " + input.bands->level});
    if (HasPredictionBand(input)) {
      entries.push_back({LegendSymbol::ThinLine, "prediction band, " + input.bands->level});
    }
  }
  return entries;
}

struct LegendSize {
  double width = 0;
  double height = 0;
};

LegendSize LegendSizeOf(cairo_t* cairo, const std::vector<LegendEntry>& entries) {
  cairo_set_font_size(cairo, kLegendFontSize);
  double textWidth = 0;
  for (const LegendEntry& entry : entries) {
    textWidth = std::max(textWidth, TextWidth(cairo, entry.text));
  }
  return {3 * kLegendPadding + kLegendSymbolWidth + textWidth,
          2 * kLegendPadding + kLegendRow * static_cast<double>(entries.size())};
}

// The places the legend may take in the main panel, in the order they are
// preferred: the corners, the middles of the sides, the centre.
std::array<Box, kLegendPlaces> LegendPlaces(const Layout& layout, LegendSize size) {
  const Box& panel = layout.main.box;
  const double lefts[] = {panel.left + kLegendInset, panel.Right() - kLegendInset - size.width,
                          panel.left + (panel.width - size.width) / 2};
  const double tops[] = {panel.top + kLegendInset, panel.Bottom() - kLegendInset - size.height,
                         panel.top + (panel.height - size.height) / 2};
  constexpr int kPlaces[kLegendPlaces][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0},
                                             {2, 1}, {0, 2}, {1, 2}, {2, 2}};
  std::array<Box, kLegendPlaces> places;
  for (std::size_t i = 0; i < kLegendPlaces; ++i) {
    places[i] = {lefts[kPlaces[i][0]], tops[kPlaces[i][1]], size.width, size.height};
  }
  return places;
}

// The points under each place.
void CountUnderLegend(const std::array<Box, kLegendPlaces>& places, double x, double y,
                      std::array<long, kLegendPlaces>& counts) {
  for (std::size_t i = 0; i < kLegendPlaces; ++i) {
    counts[i] += places[i].Contains(x, y) ? 1 : 0;
  }
}

// The place where the legend covers the fewest points, and of those the one
// where it covers the fewest curve samples: a corner if one is as good as
// any, else the middle of a side or the centre.
Box LegendBox(const Layout& layout, const PlotInput& input, const PlotScene& scene, LegendSize size,
              const ManyMarkers* many) {
  const Panel& panel = layout.main;
  const std::array<Box, kLegendPlaces> places = LegendPlaces(layout, size);
  std::array<long, kLegendPlaces> points{};
  if (many != nullptr) {
    points = many->legendPoints;
  } else {
    for (const PlotPoint& point : input.points) {
      CountUnderLegend(places, panel.X(point.x), panel.Y(point.y), points);
    }
  }
  constexpr long kPointWeight = 1'000'000;  // more than all the samples together
  Box best;
  long bestCovered = -1;
  for (std::size_t i = 0; i < kLegendPlaces; ++i) {
    const Box& box = places[i];
    long covered = points[i] * kPointWeight;
    for (const std::vector<PlotPoint>* curve : {&scene.fit, &scene.reference}) {
      for (const PlotPoint& sample : *curve) {
        covered += box.Contains(panel.X(sample.x), panel.Y(sample.y)) ? 1 : 0;
      }
    }
    if (bestCovered < 0 || covered < bestCovered) {
      best = box;
      bestCovered = covered;
    }
  }
  return best;
}

void DrawLegendSymbol(cairo_t* cairo, LegendSymbol symbol, double left, double middle,
                      std::size_t points) {
  if (symbol == LegendSymbol::Marker) {
    // Dots as the panel draws them, a little larger to be seen.
    MarkerStyle style = MarkerStyleFor(points);
    style.radius = style.dot ? std::max(style.radius, 1.6) : style.radius;
    DrawMarker(cairo, left + kLegendSymbolWidth / 2, middle, style);
    return;
  }
  if (symbol == LegendSymbol::Shade) {
    cairo_rectangle(cairo, left, middle - 3, kLegendSymbolWidth, 6);
    ConfidenceShade(cairo);
    cairo_fill(cairo);
    return;
  }
  cairo_move_to(cairo, left, middle);
  cairo_rel_line_to(cairo, kLegendSymbolWidth, 0);
  if (symbol == LegendSymbol::ThinLine) {
    StrokePredictionLine(cairo);
    return;
  }
  const bool dashed = symbol == LegendSymbol::DashedLine;
  StrokeCurve(cairo, dashed, dashed ? kReferenceColour : kFitColour);
}

void DrawLegend(cairo_t* cairo, const Layout& layout, const PlotInput& input,
                const PlotScene& scene, bool reference, const ManyMarkers* many) {
  const std::vector<LegendEntry> entries = LegendEntries(input, reference);
  const Box box = LegendBox(layout, input, scene, LegendSizeOf(cairo, entries), many);
  cairo_rectangle(cairo, box.left, box.top, box.width, box.height);
  cairo_set_source_rgba(cairo, 1, 1, 1, 0.85);
  cairo_fill_preserve(cairo);
  SetColour(cairo, kZeroColour);
  cairo_set_line_width(cairo, 0.4);
  cairo_stroke(cairo);
  double middle = box.top + kLegendPadding + kLegendRow / 2;
  for (const LegendEntry& entry : entries) {
    DrawLegendSymbol(cairo, entry.symbol, box.left + kLegendPadding, middle, PointCount(input));
    SetColour(cairo, kInk);
    ShowText(cairo, entry.text, box.left + 2 * kLegendPadding + kLegendSymbolWidth, middle, 0);
    middle += kLegendRow;
  }
}

void DrawCaption(cairo_t* cairo, const Layout& layout) {
  cairo_set_font_size(cairo, kCaptionFontSize);
  SetColour(cairo, kInk);
  double middle = layout.captionTop + kCaptionLineHeight / 2;
  for (const std::string& line : layout.statistics) {
    ShowText(cairo, line, kOuterMargin, middle, 0);
    middle += kCaptionLineHeight;
  }
  SetColour(cairo, kWarningColour);
  for (const std::string& line : layout.warnings) {
    ShowText(cairo, line, kOuterMargin, middle, 0);
    middle += kCaptionLineHeight;
  }
}

void UseSmoothFonts(cairo_t* cairo) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cairo, options);
  cairo_font_options_destroy(options);
}

// One pass over the points for their markers.
std::optional<ManyMarkers> MarkManyPoints(cairo_t* cairo, const Layout& layout,
                                          const PlotInput& input, bool reference) {
  const std::size_t count = PointCount(input);
  ManyMarkers many{
      PanelRaster(layout.main.box, count), PanelRaster(layout.residual.box, count), {}};
  const std::array<Box, kLegendPlaces> places =
      LegendPlaces(layout, LegendSizeOf(cairo, LegendEntries(input, reference)));
  const Panel& main = layout.main;
  const Panel& residual = layout.residual;
  const bool read = ForEachPoint(input, [&](const PlotPoint& point) {
    const double x = main.X(point.x);
    const double y = main.Y(point.y);
    if (input.weighted) {
      many.main.AddBar((x - main.box.left) * kRasterScale,
                       (main.Y(point.y - point.sigma) - main.box.top) * kRasterScale,
                       (main.Y(point.y + point.sigma) - main.box.top) * kRasterScale);
    }
    AddDot(many.main, main.box, x, y);
    CountUnderLegend(places, x, y, many.legendPoints);
    const double r = ResidualOf(input, point);
    if (!std::isnan(r)) {
      AddDot(many.residual, residual.box, x, residual.Y(r));
    }
  });
  if (!read) {
    return std::nullopt;
  }
  return many;
}

bool DrawPoints(cairo_t* cairo, const PlotInput& input, const PlotFonts& fonts) {
  const std::optional<PlotScene> built = BuildScene(input);
  if (!built) {
    return false;
  }
  const PlotScene& scene = *built;
  // Where the exact curve is drawn is decided on the layout without it; the
  // caption's longer line may take a line more, but the decision stands.
  Layout layout = MakeLayout(cairo, input, scene, false);
  const ReferenceShown shown{
      ShowsReference(scene, layout.main.box.height * kPixelsPerPoint),
      ShowsReferenceOffset(scene, layout.residual.box.height * kPixelsPerPoint)};
  const bool reference = shown.main || shown.residual;
  if (reference) {
    layout = MakeLayout(cairo, input, scene, true);
  }
  std::optional<ManyMarkers> many;
  if (PointCount(input) > kRasterPoints) {
    many = MarkManyPoints(cairo, layout, input, reference);
    if (!many) {
      return false;
    }
  }
  const ManyMarkers* marks = many ? &*many : nullptr;
  DrawMainPanel(cairo, layout, input, scene, shown.main, marks);
  DrawResidualPanel(cairo, layout, input, scene, shown.residual, marks);
  DrawAxisTitles(cairo, layout, input, fonts);
  DrawLegend(cairo, layout, input, scene, reference, marks);
  DrawCaption(cairo, layout);
  return true;
}

}  // namespace

bool DrawPlot(cairo_t* cairo, const PlotInput& input) {
  cairo_set_antialias(cairo, CAIRO_ANTIALIAS_GOOD);
  const PlotFonts fonts;
  cairo_set_font_face(cairo, fonts.Regular());
  UseSmoothFonts(cairo);
  cairo_set_source_rgb(cairo, 1, 1, 1);
  cairo_paint(cairo);
  if (!input.replayed || input.replayed->count > kRasterPoints) {
    return DrawPoints(cairo, input, fonts);
  }
  // A few points replayed are held, and drawn one by one.
  PlotInput held = input;
  held.replayed.reset();
  held.points.reserve(input.replayed->count);
  return input.replayed->replay([&held](const PlotPoint& point) {
    held.points.push_back(point);
  }) && DrawPoints(cairo, held, fonts);
}

}  // namespace polyreg

#include "console/arithmetic.h"
#include "console/text_screen.h"
#include "graphics/draw.h"
#include "graphics/graphics_mode.h"
#include "services/screen.h"
#include "workflow/routines.h"
#include "workflow/step_location.h"

namespace polyreg {
namespace {

constexpr std::int16_t kCurveColour = 1;
constexpr std::int16_t kRingColour = 2;
constexpr std::int16_t kAxisColour = 3;
constexpr std::uint16_t kAxisStyle = 0xF0F0;

bool SpansZero(float low, float high) {
  return static_cast<Extended>(low) * high < 0;
}

}  // namespace

// The graph screen: graphics mode, palette, the plot in pixel rows 0 to 140
// and text rows 20 to 23 under it; then the axes that fall inside the range,
// a ring at every point and the curve through its samples, each drawn over the
// ones before.
void DrawGraph(Services& services, WorkflowState& state) {
  const PlotRange& range = state.PlotRange;
  const auto mark = [&](int step) { MarkStep(services, Routine::DrawGraph, Step(step)); };
  mark(1);
  SetScreenMode(services, 1);
  mark(2);
  ClearScreen(services);
  mark(3);
  SetPalette(services, 1, 13);
  SetPalette(services, 2, 11);
  SetPalette(services, 3, 14);
  mark(4);
  SetGraphicsViewport(services, 0, 0, 319, 140, -1, -1, false);
  mark(5);
  SetTextViewport(services, 20, 23);
  mark(6);
  SetWorldWindow(services, range.xMin, range.yMin, range.xMax, range.yMax, false);
  mark(7);
  if (SpansZero(range.xMin, range.xMax)) {
    DrawLine(services, WorldPoint{0, range.yMin}, {0, range.yMax}, kAxisColour, kAxisStyle);
  }
  mark(8);
  if (SpansZero(range.yMin, range.yMax)) {
    DrawLine(services, WorldPoint{range.xMin, 0}, {range.xMax, 0}, kAxisColour, kAxisStyle);
  }
  mark(9);
  const float radius =
      StoreSingle(services, Quotient(services, static_cast<Extended>(range.xMax) - range.xMin, 80));
  for (int j = 1; j <= state.PointCount; ++j) {
    const WorldPoint centre{StoreSingle(services, state.PointTable.x[j]),
                            StoreSingle(services, state.PointTable.y[j])};
    DrawCircle(services, centre, radius, kRingColour);
  }
  mark(10);
  const CurveSamples& curve = state.CurveSamples;
  DrawPoint(services, {curve.x[0], curve.y[0]}, kCurveColour);
  for (int j = 1; j < kCurveSampleCount; ++j) {
    DrawLine(services, std::nullopt, {curve.x[j], curve.y[j]}, kCurveColour, kSolidLine);
  }
}

}  // namespace polyreg

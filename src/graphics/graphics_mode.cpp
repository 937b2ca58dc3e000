#include "graphics/graphics_mode.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "console/termination.h"
#include "graphics/graphics_services.h"

namespace polyreg {
namespace {

constexpr int kLastColumn = kPixelWidth - 1;
constexpr int kLastRow = kPixelHeight - 1;

bool InTextMode(const GraphicsServices& services) {
  return services.graphics.mode == 0;
}

// Fill and border attributes above 3 draw in attribute 3.
std::uint8_t ClampAttribute(std::int16_t attribute) {
  return attribute >= 0 && attribute <= 3 ? static_cast<std::uint8_t>(attribute) : 3;
}

// The pen's place after the viewport is set or cleared: its centre in the
// relative form, the screen's centre in the absolute form.
void MovePenToViewportCentre(GraphicsState& graphics) {
  if (graphics.viewAbsolute) {
    graphics.penX = 160;
    graphics.penY = 100;
  } else {
    graphics.penX = static_cast<std::int16_t>(graphics.viewX1 + (graphics.spanX + 1) / 2);
    graphics.penY = static_cast<std::int16_t>(graphics.viewY1 + (graphics.spanY + 1) / 2);
  }
}

void RecomputeWorldScales(GraphicsServices& services) {
  GraphicsState& graphics = services.graphics;
  if (!graphics.windowActive) {
    return;
  }
  graphics.scaleX =
      StoreDouble(services, Quotient(services, graphics.spanX,
                                     static_cast<Extended>(graphics.worldX2) - graphics.worldX1));
  graphics.scaleY =
      StoreDouble(services, Quotient(services, graphics.spanY,
                                     static_cast<Extended>(graphics.worldY2) - graphics.worldY1));
}

// Orders a pair of viewport coordinates; equal ones, or a larger one beyond
// `last`, are error 5. Compared as unsigned 16-bit numbers, so a negative
// coordinate counts as too large.
void OrderViewportEdges(GraphicsServices& services, std::int16_t a, std::int16_t b, int last,
                        std::int16_t& low, std::int16_t& high) {
  const auto ua = static_cast<std::uint16_t>(a);
  const auto ub = static_cast<std::uint16_t>(b);
  if (ua == ub || std::max(ua, ub) > last) {
    ReportRuntimeError(services, kIllegalFunctionCall);
  }
  low = static_cast<std::int16_t>(std::min(ua, ub));
  high = static_cast<std::int16_t>(std::max(ua, ub));
}

void FillViewport(GraphicsServices& services, std::uint8_t attribute) {
  const GraphicsState& graphics = services.graphics;
  for (int y = graphics.viewY1; y <= graphics.viewY2; ++y) {
    for (int x = graphics.viewX1; x <= graphics.viewX2; ++x) {
      SetPixel(services.machine.display, x, y, attribute);
    }
  }
}

void SetPixelOnScreen(VirtualDisplay& display, int x, int y, std::uint8_t attribute) {
  if (x >= 0 && x <= kLastColumn && y >= 0 && y <= kLastRow) {
    SetPixel(display, x, y, attribute);
  }
}

// The one-pixel outline just outside the viewport, cut at the screen's edges.
void DrawViewportBorder(GraphicsServices& services, std::uint8_t attribute) {
  const GraphicsState& graphics = services.graphics;
  VirtualDisplay& display = services.machine.display;
  const int left = graphics.viewX1 - 1;
  const int right = graphics.viewX2 + 1;
  const int top = graphics.viewY1 - 1;
  const int bottom = graphics.viewY2 + 1;
  for (int x = left; x <= right; ++x) {
    SetPixelOnScreen(display, x, top, attribute);
    SetPixelOnScreen(display, x, bottom, attribute);
  }
  for (int y = top; y <= bottom; ++y) {
    SetPixelOnScreen(display, left, y, attribute);
    SetPixelOnScreen(display, right, y, attribute);
  }
}

// origin + R(offset). An offset beyond the signed 32-bit range is error 6; a
// pixel beyond the signed 16-bit range is held at its edge, far off the screen
// either way.
std::int16_t PixelCoordinate(GraphicsServices& services, std::int16_t origin, Extended offset) {
  const Extended rounded = RoundHalfEven(offset);
  if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
        rounded <= std::numeric_limits<std::int32_t>::max())) {
    ReportRuntimeError(services, kOverflow);
  }
  // A whole number in the 32-bit range converts exactly through a double,
  // without switching the x87 unit to truncation.
  const auto whole = static_cast<std::int32_t>(static_cast<double>(rounded));
  const auto pixel = std::clamp<std::int64_t>(std::int64_t{origin} + whole,
                                              std::numeric_limits<std::int16_t>::min(),
                                              std::numeric_limits<std::int16_t>::max());
  return static_cast<std::int16_t>(pixel);
}

}  // namespace

// The current rounding mode, which the program never changes from the
// default: to nearest, ties to even.
Extended RoundHalfEven(Extended value) {
  using std::rint;
  return rint(value);
}

void ResetGraphicsState(GraphicsServices& services) {
  services.graphics = GraphicsState{};
  services.graphics.mode = 1;
  VirtualDisplay& display = services.machine.display;
  display.palette = services.graphics.palette;
  display.border = services.graphics.border;
}

void LeaveGraphicsMode(GraphicsServices& services) {
  services.graphics.mode = 0;
}

// The virtual display always has a programmable palette, so the error of a
// display without one cannot arise here.
void SetPalette(GraphicsServices& services, std::int16_t attribute, std::int32_t colour) {
  if (colour == -1) {
    return;
  }
  if (attribute < 0 || attribute > 3 || colour < 0 || colour > 15) {
    ReportRuntimeError(services, kIllegalFunctionCall);
  }
  GraphicsState& graphics = services.graphics;
  VirtualDisplay& display = services.machine.display;
  graphics.palette[attribute] = static_cast<std::uint8_t>(colour);
  if (attribute == 0) {
    graphics.border = static_cast<std::uint8_t>(colour);
  }
  display.palette = graphics.palette;
  display.border = graphics.border;
  ++display.revision;
}

void SetGraphicsViewport(GraphicsServices& services, std::int16_t x1, std::int16_t y1,
                         std::int16_t x2, std::int16_t y2, std::int16_t fill, std::int16_t border,
                         bool absolute) {
  GraphicsState& graphics = services.graphics;
  graphics.viewX1 = 0;
  graphics.viewY1 = 0;
  graphics.viewX2 = kLastColumn;
  graphics.viewY2 = kLastRow;
  graphics.viewSet = false;
  graphics.viewAbsolute = false;
  graphics.originX = 0;
  graphics.originY = 0;
  OrderViewportEdges(services, y1, y2, kLastRow, graphics.viewY1, graphics.viewY2);
  OrderViewportEdges(services, x1, x2, kLastColumn, graphics.viewX1, graphics.viewX2);
  if (InTextMode(services)) {
    ReportRuntimeError(services, kIllegalFunctionCall);
  }
  graphics.viewAbsolute = absolute;
  if (!absolute) {
    graphics.originX = graphics.viewX1;
    graphics.originY = graphics.viewY1;
  }
  if (fill != -1) {
    FillViewport(services, ClampAttribute(fill));
  }
  if (border != -1) {
    DrawViewportBorder(services, ClampAttribute(border));
  }
  graphics.viewSet = true;
  graphics.spanX =
      static_cast<std::int16_t>(absolute ? kLastColumn : graphics.viewX2 - graphics.viewX1);
  graphics.spanY =
      static_cast<std::int16_t>(absolute ? kLastRow : graphics.viewY2 - graphics.viewY1);
  MovePenToViewportCentre(graphics);
  RecomputeWorldScales(services);
}

void SetWorldWindow(GraphicsServices& services, float x1, float y1, float x2, float y2,
                    bool yDown) {
  GraphicsState& graphics = services.graphics;
  graphics.windowActive = false;
  graphics.windowYDown = false;
  if (InTextMode(services) || x1 == x2 || y1 == y2) {
    ReportRuntimeError(services, kIllegalFunctionCall);
  }
  graphics.worldX1 = std::min(x1, x2);
  graphics.worldX2 = std::max(x1, x2);
  graphics.worldY1 = std::min(y1, y2);
  graphics.worldY2 = std::max(y1, y2);
  graphics.windowYDown = yDown;
  graphics.windowActive = true;
  RecomputeWorldScales(services);
}

MappedPoint MapPoint(GraphicsServices& services, float x, float y) {
  GraphicsState& graphics = services.graphics;
  Extended offsetX = x;
  Extended offsetY = y;
  if (graphics.windowActive) {
    offsetX = (static_cast<Extended>(x) - graphics.worldX1) * graphics.scaleX;
    offsetY = graphics.windowYDown
                  ? (static_cast<Extended>(y) - graphics.worldY1) * graphics.scaleY
                  : (graphics.worldY2 - static_cast<Extended>(y)) * graphics.scaleY;
  }
  MappedPoint point;
  point.x = PixelCoordinate(services, graphics.originX, offsetX);
  point.y = PixelCoordinate(services, graphics.originY, offsetY);
  graphics.penX = point.x;
  graphics.penY = point.y;
  point.inside = graphics.viewX1 <= point.x && point.x <= graphics.viewX2 &&
                 graphics.viewY1 <= point.y && point.y <= graphics.viewY2;
  return point;
}

void ClearGraphicsViewport(GraphicsServices& services) {
  FillViewport(services, services.graphics.background);
  MovePenToViewportCentre(services.graphics);
  RecomputeWorldScales(services);
}

void ResetPenAfterClear(GraphicsServices& services) {
  MovePenToViewportCentre(services.graphics);
  RecomputeWorldScales(services);
}

}  // namespace polyreg

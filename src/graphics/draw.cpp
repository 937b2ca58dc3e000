#include "graphics/draw.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "console/termination.h"
#include "graphics/graphics_mode.h"
#include "graphics/graphics_services.h"

namespace polyreg {
namespace {

struct Pixel {
  int x = 0;
  int y = 0;
};

// The vertical scale of circles in the 320x200 mode: 213/256.
constexpr int kAspectNumerator = 213;
constexpr int kAspectShift = 8;

void RequireGraphicsMode(GraphicsServices& services) {
  if (services.graphics.mode == 0) {
    ReportRuntimeError(services, kIllegalFunctionCall);
  }
}

// -1 is the foreground attribute, 0..3 draw as they are, anything above in
// attribute 3. Colours below -1 are no colour at all: error 5.
std::uint8_t DrawingAttribute(GraphicsServices& services, std::int16_t colour) {
  if (colour == kForegroundColour) {
    return services.graphics.foreground;
  }
  if (colour < kForegroundColour) {
    ReportRuntimeError(services, kIllegalFunctionCall);
  }
  return colour <= 3 ? static_cast<std::uint8_t>(colour) : 3;
}

bool InsideViewport(const GraphicsState& graphics, int x, int y) {
  return graphics.viewX1 <= x && x <= graphics.viewX2 && graphics.viewY1 <= y &&
         y <= graphics.viewY2;
}

int Outcode(const GraphicsState& graphics, Pixel p) {
  return (p.x < graphics.viewX1 ? 1 : 0) | (p.x > graphics.viewX2 ? 2 : 0) |
         (p.y < graphics.viewY1 ? 4 : 0) | (p.y > graphics.viewY2 ? 8 : 0);
}

// The clipping arithmetic works in 16 bits: a division whose absolute dividend
// has more than 14 significant bits beyond those of the divisor overflows.
void CheckClipDivision(GraphicsServices& services, std::int64_t dividend, std::int64_t divisor) {
  const int excess =
      static_cast<int>(std::bit_width(static_cast<std::uint64_t>(std::llabs(dividend)))) -
      static_cast<int>(std::bit_width(static_cast<std::uint64_t>(std::llabs(divisor))));
  if (excess > 14) {
    ReportRuntimeError(services, kOverflow);
  }
}

// N(delta * distance / divisor): the exact quotient to the nearest integer,
// halves away from zero.
int ClipOffset(GraphicsServices& services, std::int64_t delta, std::int64_t distance,
               std::int64_t divisor) {
  CheckClipDivision(services, delta, divisor);
  CheckClipDivision(services, 2 * (delta % divisor) * distance, divisor);
  const std::int64_t numerator = delta * distance;
  const std::int64_t magnitude =
      (2 * std::llabs(numerator) + std::llabs(divisor)) / (2 * std::llabs(divisor));
  return static_cast<int>((numerator < 0) != (divisor < 0) ? -magnitude : magnitude);
}

// Moves the ends onto the viewport, one edge at a time; false when nothing of
// the segment is left.
bool ClipToViewport(GraphicsServices& services, Pixel& a, Pixel& b) {
  const GraphicsState& graphics = services.graphics;
  for (;;) {
    int codeA = Outcode(graphics, a);
    int codeB = Outcode(graphics, b);
    if ((codeA | codeB) == 0) {
      return true;
    }
    if ((codeA & codeB) != 0) {
      return false;
    }
    if (codeA == 0) {
      std::swap(a, b);
      std::swap(codeA, codeB);
    }
    if ((codeA & 3) != 0) {
      const int edge = (codeA & 1) != 0 ? graphics.viewX1 : graphics.viewX2;
      a = {edge, a.y + ClipOffset(services, b.y - a.y, edge - a.x, b.x - a.x)};
    } else {
      const int edge = (codeA & 4) != 0 ? graphics.viewY1 : graphics.viewY2;
      a = {a.x + ClipOffset(services, b.x - a.x, edge - a.y, b.y - a.y), edge};
    }
  }
}

// Sets the pixels of a clipped segment, left to right, the style's bits taken
// from bit 15 on. The error term starts at 4 * minor - major, so the minor axis
// steps once the ideal line is a quarter of a pixel past the current row or
// column.
void TraceSegment(VirtualDisplay& display, Pixel a, Pixel b, std::uint8_t attribute,
                  std::uint16_t style) {
  if (a.x > b.x) {
    std::swap(a, b);
  }
  const int major = std::max(b.x - a.x, std::abs(b.y - a.y));
  const int minor = std::min(b.x - a.x, std::abs(b.y - a.y));
  const bool horizontal = std::abs(b.y - a.y) < b.x - a.x;
  const int stepY = b.y >= a.y ? 1 : -1;
  int error = 4 * minor - major;
  Pixel p = a;
  for (int k = 0; k <= major; ++k) {
    if (((style >> (15 - (k & 15))) & 1) != 0) {
      SetPixel(display, p.x, p.y, attribute);
    }
    const bool minorStep = minor > 0 && error >= 0;
    error += minorStep ? 4 * (minor - major) : 4 * minor;
    if (horizontal) {
      p.y += minorStep ? stepY : 0;
      ++p.x;
    } else {
      p.x += minorStep ? 1 : 0;
      p.y += stepY;
    }
  }
}

}  // namespace

void DrawPoint(GraphicsServices& services, WorldPoint point, std::int16_t colour) {
  RequireGraphicsMode(services);
  const std::uint8_t attribute = DrawingAttribute(services, colour);
  const MappedPoint pixel = MapPoint(services, point.x, point.y);
  if (pixel.inside) {
    SetPixel(services.machine.display, pixel.x, pixel.y, attribute);
  }
}

void DrawLine(GraphicsServices& services, std::optional<WorldPoint> start, WorldPoint end,
              std::int16_t colour, std::uint16_t style) {
  RequireGraphicsMode(services);
  GraphicsState& graphics = services.graphics;
  Pixel a{graphics.penX, graphics.penY};
  if (start) {
    const MappedPoint mapped = MapPoint(services, start->x, start->y);
    a = {mapped.x, mapped.y};
  }
  const MappedPoint mappedEnd = MapPoint(services, end.x, end.y);
  Pixel b{mappedEnd.x, mappedEnd.y};
  graphics.lineStyle = style;
  const std::uint8_t attribute = DrawingAttribute(services, colour);
  if (ClipToViewport(services, a, b)) {
    TraceSegment(services.machine.display, a, b, attribute, graphics.lineStyle);
  }
  graphics.lineStyle = kSolidLine;
}

void DrawCircle(GraphicsServices& services, WorldPoint centre, float radius, std::int16_t colour) {
  RequireGraphicsMode(services);
  const MappedPoint mapped = MapPoint(services, centre.x, centre.y);
  const GraphicsState& graphics = services.graphics;
  if (colour < kForegroundColour || std::signbit(radius)) {
    ReportRuntimeError(services, kIllegalFunctionCall);
  }
  const Extended pixels = graphics.windowActive
                              ? RoundHalfEven(static_cast<Extended>(radius) * graphics.scaleX)
                              : RoundHalfEven(radius);
  if (!(pixels < 32768)) {
    ReportRuntimeError(services, kOverflow);
  }
  const int r = static_cast<int>(pixels);
  const std::uint8_t attribute = DrawingAttribute(services, colour);

  const auto scaled = [](int offset) {
    return (kAspectNumerator * offset + (1 << (kAspectShift - 1))) >> kAspectShift;
  };
  const int cx = mapped.x;
  const int cy = mapped.y;
  // Only a circle that reaches past the viewport's edge needs its pixels tested.
  const bool allInside = InsideViewport(graphics, cx - r, cy - scaled(r)) &&
                         InsideViewport(graphics, cx + r, cy + scaled(r));
  VirtualDisplay& display = services.machine.display;
  const auto plot = [&](int x, int y) {
    if (allInside || InsideViewport(graphics, x, y)) {
      SetPixel(display, x, y, attribute);
    }
  };
  int x = 0;
  int y = r;
  int d = 1 - r;
  for (;;) {
    const int a = scaled(x);
    const int b = scaled(y);
    plot(cx + y, cy - a);
    plot(cx - x, cy - b);
    plot(cx - y, cy + a);
    plot(cx + x, cy + b);
    plot(cx + x, cy - b);
    plot(cx - y, cy - a);
    plot(cx - x, cy + b);
    plot(cx + y, cy + a);
    if (x >= y) {
      break;
    }
    if (d >= 0) {
      d += 2 - 2 * y;
      --y;
    }
    d += 2 * x + 3;
    ++x;
  }
}

}  // namespace polyreg

// Drawing on the graphics screen: points, dashed or solid lines and circle
// outlines, each clipped to the viewport. Every point goes through MapPoint,
// which moves LastPoint; after the mapping all tracing is on whole pixels.
#pragma once

#include <cstdint>
#include <optional>

namespace polyreg {

struct GraphicsServices;

// In world coordinates when a world window is in force, else in pixels from the
// viewport's origin.
struct WorldPoint {
  float x = 0;
  float y = 0;
};

inline constexpr std::int16_t kForegroundColour = -1;
inline constexpr std::uint16_t kSolidLine = 0xFFFF;

// Colours: -1 the foreground attribute, 0..3 as they are, above 3 attribute 3.

void DrawPoint(GraphicsServices& services, WorldPoint point, std::int16_t colour);

// From `start`, or from LastPoint when there is none, to `end`; pixel k of the
// traced line is set when bit 15 - (k mod 16) of `style` is 1.
void DrawLine(GraphicsServices& services, std::optional<WorldPoint> start, WorldPoint end,
              std::int16_t colour, std::uint16_t style);

// `radius` in world x units (pixels without a world window).
void DrawCircle(GraphicsServices& services, WorldPoint centre, float radius, std::int16_t colour);

}  // namespace polyreg

// The 320x200 four-colour graphics mode: palette, viewport, world window and
// the mapping of world points to pixels.
#pragma once

#include <cstdint>

#include "console/arithmetic.h"

namespace polyreg {

struct GraphicsServices;

// Puts GraphicsState into the state every switch into the graphics mode gives.
void ResetGraphicsState(GraphicsServices& services);

// Marks the graphics mode as left (the display is back in the text mode).
void LeaveGraphicsMode(GraphicsServices& services);

// Makes the attribute (0..3) show the colour (0..15); colour -1 changes nothing.
// Attribute 0 takes the border with it.
void SetPalette(GraphicsServices& services, std::int16_t attribute, std::int32_t colour);

// The viewport with corners (x1, y1) and (x2, y2) in screen pixels. fill and
// border are attributes, -1 for none. The relative form measures mapped points
// from the viewport's top-left corner and stretches a world window over the
// viewport; the absolute form keeps both on the whole screen.
void SetGraphicsViewport(GraphicsServices& services, std::int16_t x1, std::int16_t y1,
                         std::int16_t x2, std::int16_t y2, std::int16_t fill, std::int16_t border,
                         bool absolute);

// Stretches the world rectangle with corners (x1, y1) and (x2, y2) over the
// viewport; world y grows upward unless yDown.
void SetWorldWindow(GraphicsServices& services, float x1, float y1, float x2, float y2, bool yDown);

struct MappedPoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
  bool inside = false;  // within the viewport
};

// The pixel of a world point (or of a pixel offset from the origin when no
// world window is in force); moves LastPoint there.
MappedPoint MapPoint(GraphicsServices& services, float x, float y);

// Rounds to the nearest integer, a half to the even neighbour.
Extended RoundHalfEven(Extended value);

// ClearScreen with a graphics viewport set: the viewport's pixels become the
// background; the pen moves to the viewport's centre.
void ClearGraphicsViewport(GraphicsServices& services);

// ClearScreen without a graphics viewport: the pen moves to the screen's centre
// and a world window in force gets its scales again.
void ResetPenAfterClear(GraphicsServices& services);

}  // namespace polyreg

#include "graphics/graphics_mode.h"

#include "console/arithmetic.h"
#include "console/services.h"

namespace polyreg {
namespace {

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

void RecomputeWorldScales(Services& services) {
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

}  // namespace

void ResetGraphicsState(Services& services) {
  services.graphics = GraphicsState{};
  services.graphics.mode = 1;
  VirtualDisplay& display = services.machine.display;
  display.palette = services.graphics.palette;
  display.border = services.graphics.border;
}

void ClearGraphicsViewport(Services& services) {
  GraphicsState& graphics = services.graphics;
  VirtualDisplay& display = services.machine.display;
  for (int y = graphics.viewY1; y <= graphics.viewY2; ++y) {
    for (int x = graphics.viewX1; x <= graphics.viewX2; ++x) {
      SetPixel(display, x, y, graphics.background);
    }
  }
  MovePenToViewportCentre(graphics);
  RecomputeWorldScales(services);
}

void ResetPenAfterClear(Services& services) {
  MovePenToViewportCentre(services.graphics);
  RecomputeWorldScales(services);
}

}  // namespace polyreg

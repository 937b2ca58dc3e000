/*
 * Routes a screen clear and a mode switch to the text or graphics service, according to the
 * display's current mode. ClearScreen touches only the graphics viewport when one is set.
 * SetScreenMode selects the console mode first, then sets up or leaves the graphics state.
 */
#include "services/screen.h"

#include "console/termination.h"
#include "console/text_screen.h"
#include "graphics/graphics_mode.h"
#include "services/services.h"

namespace polyreg {
namespace {

bool InGraphicsMode(const Services& services) {
  return services.machine.display.mode == DisplayMode::Graphics;
}

}  // namespace

void ClearScreen(Services& services) {
  if (InGraphicsMode(services) && services.graphics.viewSet) {
    ClearGraphicsViewport(services);
    return;
  }
  if (InGraphicsMode(services)) {
    ResetPenAfterClear(services);
  }
  ClearTextScreen(services);
}

void SetScreenMode(Services& services, int mode) {
  if (mode != 0 && mode != 1) {
    ReportRuntimeError(services, kIllegalFunctionCall);
  }
  const bool graphics = mode == 1;
  // Asking again for graphics mode therefore keeps the present graphics state and does not clear
  // anything.
  if (graphics == InGraphicsMode(services)) {
    return;
  }
  SelectConsoleMode(services, graphics ? DisplayMode::Graphics : DisplayMode::Text);
  if (graphics) {
    ResetGraphicsState(services);
  } else {
    LeaveGraphicsMode(services);
  }
}

}  // namespace polyreg

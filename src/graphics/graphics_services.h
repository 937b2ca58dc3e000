// The graphics service's state beside the console's it stands on (the graphics
// screen reports its errors on the console).
#pragma once

#include "console/console_services.h"
#include "graphics/graphics_state.h"

namespace polyreg {

struct GraphicsServices : ConsoleServices {
  using ConsoleServices::ConsoleServices;

  GraphicsState graphics;
};

}  // namespace polyreg

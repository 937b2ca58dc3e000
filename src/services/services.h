// Every service's state, one record alive for the whole run over the virtual
// PC: what the workflow works through. Each service takes the part of it that
// it knows (ConsoleServices, GraphicsServices); the keyboard keeps its state in
// the virtual PC's keyboard.
#pragma once

#include "graphics/graphics_services.h"

namespace polyreg {

struct Services : GraphicsServices {
  using GraphicsServices::GraphicsServices;
};

}  // namespace polyreg

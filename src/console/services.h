// The console and graphics services' state: one record of each kind, alive for
// the whole run, over the virtual PC they drive.
#pragma once

#include "console/console_state.h"
#include "console/termination.h"
#include "graphics/graphics_state.h"
#include "platform/machine.h"

namespace polyreg {

struct Services {
  explicit Services(Machine& machine) : machine(machine) {}

  Machine& machine;
  ConsoleState console;
  GraphicsState graphics;
  TerminationState termination;
};

}  // namespace polyreg

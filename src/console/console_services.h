// The state the console service keeps over the virtual PC: the character
// screen and the termination steps. The console is the lowest service: the
// keyboard echoes through it and every service reports its run-time errors on
// its screen.
#pragma once

#include "console/console_state.h"
#include "console/termination.h"
#include "platform/machine.h"

namespace polyreg {

struct ConsoleServices {
  explicit ConsoleServices(Machine& pc) : machine(pc) {}

  Machine& machine;
  ConsoleState console;
  TerminationState termination;
};

}  // namespace polyreg

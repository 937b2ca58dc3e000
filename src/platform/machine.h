// The virtual PC the services stand on: its display, its keyboard, the
// transcript of what it prints, whether the standard streams are the console,
// and the frontend that presents it all.
#pragma once

#include "platform/frontend.h"
#include "platform/transcript.h"
#include "platform/virtual_display.h"
#include "platform/virtual_keyboard.h"

namespace polyreg {

struct ConsoleFlags {
  bool inputIsConsole = true;
  bool outputIsConsole = true;
};

struct Machine {
  explicit Machine(Frontend& presenter, ConsoleFlags consoleFlags)
      : frontend(presenter), flags(consoleFlags) {}

  Frontend& frontend;
  ConsoleFlags flags;
  VirtualDisplay display;
  VirtualKeyboard keyboard;
  // Its sink is set by whoever chose the frontend, if the frontend keeps one.
  Transcript transcript;
};

}  // namespace polyreg

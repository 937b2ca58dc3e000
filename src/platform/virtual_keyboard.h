// The keyboard buffer of the virtual PC: presses wait here, in order, until the
// keyboard services take them. Frontends fill it.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/key_press.h"

namespace polyreg {

struct VirtualKeyboard {
  std::deque<KeyPress> buffer;
  // The keys come from a redirected file (or a script) rather than a person.
  bool redirected = false;
  // The key source is exhausted: no press will ever arrive again.
  bool inputEnded = false;
  // Code of the press taken last if it was a character (0 otherwise), so the line
  // editor can tell an LF that follows a CR in a redirected input from one that
  // ends a line.
  std::uint8_t previousCode = 0;
};

// Drops every press that is waiting.
inline void DiscardTypeAhead(VirtualKeyboard& keyboard) {
  keyboard.buffer.clear();
}

}  // namespace polyreg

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
};

// Drops every press that is waiting.
inline void DiscardTypeAhead(VirtualKeyboard& keyboard) {
  keyboard.buffer.clear();
}

}  // namespace polyreg

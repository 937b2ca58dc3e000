// Typed and pasted text as key presses, the one rule for every frontend: text
// only ever enters characters. A character whose glyph's code is a control
// code (the glyphs of codes 1 to 31 and 127, such as U+2665 for code 3) would
// act as a key of its own (code 3 breaks off the program, code 13 is Enter,
// 127 is Ctrl+Backspace), so it is refused like a character the display has no
// glyph for.
#pragma once

#include <optional>

#include "platform/key_press.h"

namespace polyreg {

// What a typed or pasted Unicode character gives: a character key with the
// code of its glyph (32 to 126, 128 to 255); RefusedKey() when the display
// has no glyph for it or the glyph's code is a control code; nothing for the code the keyboard
// never delivers, and for the control characters themselves (below U+0020 and
// U+007F), which are no text.
std::optional<KeyPress> TextKey(char32_t codePoint);

}  // namespace polyreg

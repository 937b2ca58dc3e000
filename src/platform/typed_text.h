// Typed and pasted text as key presses, the one rule for every frontend: text
// only ever enters characters. A character whose glyph's code is a control
// code (the glyphs of codes 1 to 31 and 127, such as U+2665 for code 3) would
// act as a key of its own (code 3 breaks off the program, code 13 is Enter,
// 127 is Ctrl+Backspace), so it is refused like a character the display has no
// glyph for.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/key_press.h"

namespace polyreg {

// What a typed or pasted Unicode character gives: a character key with the
// code of its glyph (32 to 126, 128 to 255); RefusedKey() when the display
// has no glyph for it or the glyph's code is a control code; nothing for the code the keyboard
// never delivers, and for the control characters themselves (below U+0020 and
// U+007F), which are no text.
std::optional<KeyPress> TextKey(char32_t codePoint);

// The presses for typed text (UTF-8), in order, by TextKey():
// characters only, a refused key for a character without a glyph or whose
// glyph's code is a control code; control characters, code 253 and malformed
// bytes give nothing.
std::vector<KeyPress> KeyPressesForText(std::string_view utf8);

// The presses for pasted text (UTF-8), as a terminal's paste gives them: every
// line end (CR, LF or CR LF) is Enter and Tab is Tab; the rest is text as
// typed, so that nothing pasted acts as a control key.
std::vector<KeyPress> KeyPressesForPaste(std::string_view utf8);

}  // namespace polyreg

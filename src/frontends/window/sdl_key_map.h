// The window's keyboard as PC key presses: pure functions of what SDL reports,
// so that the mapping can be checked without a window.
//
// Keys without a character come from the key-down events, by the key's
// position (its scan code), with Ctrl and left Alt; characters come from the
// text input events, in whatever the keyboard layout and input method give,
// converted to the display's character codes. Right Alt is AltGr: it selects
// characters of the layout and is no PC Alt.
#pragma once

#include <SDL_keyboard.h>

#include <optional>
#include <string_view>
#include <vector>

#include "platform/key_press.h"

namespace polyreg {

// The press for a key that went down (auto-repeats included), or nothing: for a
// key whose character arrives as text, and for combinations a PC keyboard does
// not deliver.
std::optional<KeyPress> KeyPressForKeyDown(const SDL_Keysym& key);

// Whether text typed while these modifiers are held is taken. Not with Ctrl or
// left Alt: those combinations are key presses of their own, and SDL still
// reports the plain character ("x" for Alt+x) as text.
bool TakesText(Uint16 modifiers);

// The presses for typed text (UTF-8), in order, by TextKey() (typed_text.h):
// characters only, a refused key for a character without a glyph or whose
// glyph's code is a control code; control characters, code 253 and malformed
// bytes give nothing.
std::vector<KeyPress> KeyPressesForText(std::string_view utf8);

// Whether a key that went down pastes the clipboard: Ctrl+V (with Shift too;
// the letter as the layout has it, as for every Ctrl+letter) or Shift+Insert.
bool PastesClipboard(const SDL_Keysym& key);

// The presses for pasted text (UTF-8), as a terminal's paste gives them: every
// line end (CR, LF or CR LF) is Enter and Tab is Tab; the rest is text as
// typed, so that nothing pasted acts as a control key.
std::vector<KeyPress> KeyPressesForPaste(std::string_view utf8);

}  // namespace polyreg

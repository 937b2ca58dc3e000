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
#include "platform/typed_text.h"

namespace polyreg {

// The press for a key that went down (auto-repeats included), or nothing: for a
// key whose character arrives as text, and for combinations a PC keyboard does
// not deliver.
std::optional<KeyPress> KeyPressForKeyDown(const SDL_Keysym& key);

// Whether text typed while these modifiers are held is taken. Not with Ctrl or
// left Alt: those combinations are key presses of their own, and SDL still
// reports the plain character ("x" for Alt+x) as text.
bool TakesText(Uint16 modifiers);

// Whether a key that went down pastes the clipboard: Ctrl+V (with Shift too;
// the letter as the layout has it, as for every Ctrl+letter) or Shift+Insert.
bool PastesClipboard(const SDL_Keysym& key);

}  // namespace polyreg

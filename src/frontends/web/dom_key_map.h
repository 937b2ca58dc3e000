// The browser's keyboard as PC key presses: pure functions of what a DOM
// KeyboardEvent reports, so that the mapping can be checked without a
// browser. The same presses as the window's key map (frontends/window/):
//
// Keys without a character go by `code` (the key's position) with Ctrl and
// Alt; characters come from `key`, in whatever the keyboard layout gives,
// converted to the display's character codes. AltGr (the AltGraph modifier,
// which some systems report as Ctrl+Alt) selects characters and is neither
// Ctrl nor Alt. The line end, Tab, Backspace and Esc give their control
// codes; the numeric keypad gives digits or, with NumLock off, cursor keys,
// as its `key` says.
#pragma once

#include <optional>
#include <string_view>

#include "platform/key_press.h"

namespace polyreg {

struct DomKey {
  std::string_view code;  // KeyboardEvent.code: "KeyA", "Digit2", "Numpad7", "F5"
  std::string_view key;   // KeyboardEvent.key: "a", "A", "\u00e9", "Home", "Enter"
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool altGraph = false;  // getModifierState("AltGraph")
};

// The press for a key that went down (auto-repeats included), or nothing:
// for combinations a PC keyboard does not deliver, for a dead key and for a
// key that is a modifier alone.
std::optional<KeyPress> KeyPressForDomKey(const DomKey& key);

// Whether the key pastes (Ctrl+V, also with Shift, the letter as the layout
// has it; Shift+Insert): the page leaves it to the browser, whose paste event
// brings the text (KeyPressesForPaste, platform/typed_text.h).
bool DomKeyPastes(const DomKey& key);

// Whether the key is the browser's although it gives a press: the plain
// function keys F1 to F12, which the program's line editor ignores (and which
// reload the page, make it full-screen, open its tools), and Ctrl+Shift with a
// letter, which on a PC only repeats Ctrl with the letter (and which opens
// the browser's tools, reopens a tab, ...). The page gives such a key to the
// browser alone; every other key that gives a press is the program's alone
// (the browser's default action prevented).
bool BrowserKeepsDomKey(const DomKey& key);

}  // namespace polyreg

// The browser's key events as PC presses: the same presses as the window's
// key map gives for the same keys.
#include "frontends/web/dom_key_map.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace polyreg {
namespace {

namespace ek = extended_key;

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool altGraph = false;
};
constexpr Modifiers kNone{};
constexpr Modifiers kShift{true, false, false, false};
constexpr Modifiers kCtrl{false, true, false, false};
constexpr Modifiers kAlt{false, false, true, false};
constexpr Modifiers kCtrlShift{true, true, false, false};
constexpr Modifiers kCtrlAlt{false, true, true, false};
constexpr Modifiers kAltGraph{false, false, false, true};
constexpr Modifiers kAltGraphAsCtrlAlt{false, true, true, true};  // as some systems report it

struct KeyCase {
  const char* name;
  const char* code;
  const char* key;
  Modifiers modifiers;
  std::optional<KeyPress> expected;
};

DomKey Key(const char* code, const char* key, Modifiers m) {
  return {code, key, m.shift, m.ctrl, m.alt, m.altGraph};
}

const KeyCase kKeyCases[] = {
    {"Enter", "Enter", "Enter", kNone, CharacterKey(13)},
    {"Ctrl+Enter", "Enter", "Enter", kCtrl, CharacterKey(10)},
    {"keypad Enter", "NumpadEnter", "Enter", kNone, CharacterKey(13)},
    {"Backspace", "Backspace", "Backspace", kNone, CharacterKey(8)},
    {"Ctrl+Backspace", "Backspace", "Backspace", kCtrl, CharacterKey(127)},
    {"Tab", "Tab", "Tab", kNone, CharacterKey(9)},
    {"Shift+Tab", "Tab", "Tab", kShift, ExtendedKey(ek::kShiftTab)},
    {"Ctrl+Tab gives nothing", "Tab", "Tab", kCtrl, std::nullopt},
    {"Esc", "Escape", "Escape", kNone, CharacterKey(27)},
    {"Alt+Enter gives nothing", "Enter", "Enter", kAlt, std::nullopt},
    {"Ctrl+C", "KeyC", "c", kCtrl, CharacterKey(3)},
    {"Ctrl+Shift+Z", "KeyZ", "Z", kCtrlShift, CharacterKey(26)},
    // Ctrl+letter follows the layout (the key marked A on a French keyboard),
    // and the position where the layout has no Latin letter.
    {"Ctrl+A, French layout", "KeyQ", "a", kCtrl, CharacterKey(1)},
    {"Ctrl+C, Cyrillic layout", "KeyC", "\xD1\x81", kCtrl, CharacterKey(3)},
    {"Ctrl+2", "Digit2", "2", kCtrl, ExtendedKey(ek::kCtrl2)},
    {"Ctrl+Space", "Space", " ", kCtrl, ExtendedKey(ek::kCtrl2)},
    {"Ctrl+[", "BracketLeft", "[", kCtrl, CharacterKey(27)},
    {"Ctrl+6", "Digit6", "6", kCtrl, CharacterKey(30)},
    {"Ctrl+3 gives nothing", "Digit3", "3", kCtrl, std::nullopt},
    {"Up", "ArrowUp", "ArrowUp", kNone, ExtendedKey(ek::kUp)},
    {"Shift+Left", "ArrowLeft", "ArrowLeft", kShift, ExtendedKey(ek::kLeft)},
    {"Ctrl+Right", "ArrowRight", "ArrowRight", kCtrl, ExtendedKey(ek::kCtrlRight)},
    {"Ctrl+Home", "Home", "Home", kCtrl, ExtendedKey(ek::kCtrlHome)},
    {"Ctrl+End", "End", "End", kCtrl, ExtendedKey(ek::kCtrlEnd)},
    {"Ctrl+PgUp", "PageUp", "PageUp", kCtrl, ExtendedKey(ek::kCtrlPgUp)},
    {"Ctrl+Up gives nothing", "ArrowUp", "ArrowUp", kCtrl, std::nullopt},
    {"Alt+Left gives nothing", "ArrowLeft", "ArrowLeft", kAlt, std::nullopt},
    {"Insert", "Insert", "Insert", kNone, ExtendedKey(ek::kInsert)},
    {"Delete", "Delete", "Delete", kNone, ExtendedKey(ek::kDelete)},
    {"F1", "F1", "F1", kNone, ExtendedKey(ek::kF1)},
    {"Shift+F3", "F3", "F3", kShift, ExtendedKey(86)},
    {"Ctrl+F10", "F10", "F10", kCtrl, ExtendedKey(103)},
    {"Alt+Ctrl+F2 is Alt+F2", "F2", "F2", kCtrlAlt, ExtendedKey(105)},
    {"F11", "F11", "F11", kNone, ExtendedKey(ek::kF11)},
    {"Alt+F12", "F12", "F12", kAlt, ExtendedKey(ek::kAltF12)},
    {"F13 gives nothing", "F13", "F13", kNone, std::nullopt},
    // Alt+letter is the scan code of the key's position, whatever the layout.
    {"Alt+X", "KeyX", "x", kAlt, ExtendedKey(45)},
    {"Alt+Q, French layout", "KeyQ", "a", kAlt, ExtendedKey(16)},
    {"Alt+1", "Digit1", "1", kAlt, ExtendedKey(ek::kAlt1)},
    {"Alt+0", "Digit0", "0", kAlt, ExtendedKey(129)},
    {"Alt+minus", "Minus", "-", kAlt, ExtendedKey(ek::kAltMinus)},
    {"Alt+equals", "Equal", "=", kAlt, ExtendedKey(ek::kAltEquals)},
    {"Ctrl+Alt+X gives nothing", "KeyX", "x", kCtrlAlt, std::nullopt},
    // AltGr selects a character of the layout, however it is reported.
    {"AltGr+Q is @, German layout", "KeyQ", "@", kAltGraph, CharacterKey('@')},
    {"AltGr as Ctrl+Alt", "KeyE", "\xE2\x82\xAC", kAltGraphAsCtrlAlt, RefusedKey()},
    {"Ctrl+PrtSc", "PrintScreen", "PrintScreen", kCtrl, ExtendedKey(ek::kCtrlPrtSc)},
    {"PrtSc alone gives nothing", "PrintScreen", "PrintScreen", kNone, std::nullopt},
    {"Ctrl+Pause", "Pause", "Cancel", kCtrl, BreakKey()},
    {"Ctrl+ScrollLock", "ScrollLock", "ScrollLock", kCtrl, BreakKey()},
    {"Pause alone gives nothing", "Pause", "Pause", kNone, std::nullopt},
    // The keypad says by its key whether NumLock gives digits or cursor keys;
    // Ctrl always gives the cursor keys.
    {"keypad 7, NumLock on", "Numpad7", "7", kNone, CharacterKey('7')},
    {"keypad 7, NumLock off", "Numpad7", "Home", kNone, ExtendedKey(ek::kHome)},
    {"Ctrl+keypad 6, NumLock on", "Numpad6", "6", kCtrl, ExtendedKey(ek::kCtrlRight)},
    {"keypad period, NumLock off", "NumpadDecimal", "Delete", kNone, ExtendedKey(ek::kDelete)},
    {"keypad 5, NumLock off", "Numpad5", "Clear", kNone, std::nullopt},
    // Characters as the layout gives them, in the display's codes.
    {"letter", "KeyA", "a", kNone, CharacterKey('a')},
    {"shifted digit", "Digit1", "!", kShift, CharacterKey('!')},
    {"space", "Space", " ", kNone, CharacterKey(' ')},
    {"e acute", "Digit2", "\xC3\xA9", kNone, CharacterKey(0x82)},
    {"euro sign, without a glyph", "KeyE", "\xE2\x82\xAC", kNone, RefusedKey()},
    {"dead key", "BracketLeft", "Dead", kNone, std::nullopt},
    {"a modifier alone", "ShiftLeft", "Shift", kShift, std::nullopt},
    {"an input method's key", "KeyA", "Process", kNone, std::nullopt},
    {"malformed text", "KeyA", "\xC3", kNone, std::nullopt},
};

std::string Describe(const std::optional<KeyPress>& key) {
  if (!key) {
    return "nothing";
  }
  const char* kinds[] = {"character", "extended", "break", "refused"};
  return std::string(kinds[static_cast<int>(key->kind)]) + " " + std::to_string(key->code);
}

TEST(DomKeyMap, KeyDownsGiveThePcPresses) {
  for (const KeyCase& c : kKeyCases) {
    EXPECT_EQ(Describe(KeyPressForDomKey(Key(c.code, c.key, c.modifiers))), Describe(c.expected))
        << c.name;
  }
}

TEST(DomKeyMap, PasteKeysAndTheKeysTheBrowserKeeps) {
  struct Case {
    const char* name;
    const char* code;
    const char* key;
    Modifiers modifiers;
    bool pastes;
    bool browserKeeps;
  };
  const Case cases[] = {
      {"Ctrl+V", "KeyV", "v", kCtrl, true, false},
      {"Ctrl+Shift+V", "KeyV", "V", kCtrlShift, true, true},
      {"Shift+Insert", "Insert", "Insert", kShift, true, false},
      {"Ctrl+V, Cyrillic layout", "KeyV", "\xD0\xBC", kCtrl, true, false},
      {"Ctrl+K where V is, Dvorak", "KeyV", "k", kCtrl, false, false},
      {"V", "KeyV", "v", kNone, false, false},
      {"Ctrl+Alt+V", "KeyV", "v", kCtrlAlt, false, false},
      {"Insert", "Insert", "Insert", kNone, false, false},
      {"F5", "F5", "F5", kNone, false, true},
      {"F12", "F12", "F12", kNone, false, true},
      {"Shift+F5 is the program's", "F5", "F5", kShift, false, false},
      {"Ctrl+R is the program's", "KeyR", "r", kCtrl, false, false},
      {"Ctrl+Shift+I", "KeyI", "I", kCtrlShift, false, true},
      {"Ctrl+Shift+2 is the program's", "Digit2", "@", kCtrlShift, false, false},
  };
  for (const Case& c : cases) {
    const DomKey key = Key(c.code, c.key, c.modifiers);
    EXPECT_EQ(DomKeyPastes(key), c.pastes) << c.name;
    EXPECT_EQ(BrowserKeepsDomKey(key), c.browserKeeps) << c.name;
  }
}

}  // namespace
}  // namespace polyreg

#include "frontends/web/dom_key_map.h"

#include <array>
#include <utility>

#include "platform/typed_text.h"

namespace polyreg {
namespace {

namespace ek = extended_key;

KeyModifiers ModifiersOf(const DomKey& key) {
  // AltGr selects characters; some systems report it as Ctrl and Alt too.
  return {key.shift, key.ctrl && !key.altGraph, key.alt && !key.altGraph};
}

// The one code point of a `key` that is a character ("a", "\u00e9"), or
// nothing for a named key ("Enter", "Home", "Dead").
std::optional<char32_t> SingleCodePoint(std::string_view key) {
  if (key.empty()) {
    return std::nullopt;
  }
  const auto lead = static_cast<unsigned char>(key[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (key.size() != length || (lead >= 0x80 && lead < 0xC2) || lead > 0xF4) {
    return std::nullopt;
  }
  char32_t codePoint = length == 1 ? lead : lead & (0x3F >> (length - 1));
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(key[i]);
    if ((next & 0xC0) != 0x80) {
      return std::nullopt;
    }
    codePoint = codePoint << 6 | (next & 0x3F);
  }
  return codePoint;
}

// The cursor and editing keys by their names: the cursor block's and the
// keypad's while NumLock is off, which report the same `key`.
std::optional<KeyPress> NavigationKey(std::string_view name, KeyModifiers m) {
  struct Navigation {
    std::string_view name;
    std::uint8_t plain;
    std::uint8_t withCtrl;
  };
  static constexpr std::array<Navigation, 10> kKeys = {{
      {"Home", ek::kHome, ek::kCtrlHome},
      {"End", ek::kEnd, ek::kCtrlEnd},
      {"PageUp", ek::kPgUp, ek::kCtrlPgUp},
      {"PageDown", ek::kPgDn, ek::kCtrlPgDn},
      {"ArrowLeft", ek::kLeft, ek::kCtrlLeft},
      {"ArrowRight", ek::kRight, ek::kCtrlRight},
      {"ArrowUp", ek::kUp, 0},
      {"ArrowDown", ek::kDown, 0},
      {"Insert", ek::kInsert, 0},
      {"Delete", ek::kDelete, 0},
  }};
  for (const Navigation& key : kKeys) {
    if (key.name == name) {
      return NavigationKeyPress(key.plain, key.withCtrl, m);
    }
  }
  return std::nullopt;
}

// The keypad's digit keys as the cursor keys they are while NumLock is off,
// for Ctrl, which always gives those: the name of the key, or "".
std::string_view KeypadCursorName(std::string_view code) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kKeys = {{
      {"Numpad7", "Home"},
      {"Numpad8", "ArrowUp"},
      {"Numpad9", "PageUp"},
      {"Numpad4", "ArrowLeft"},
      {"Numpad6", "ArrowRight"},
      {"Numpad1", "End"},
      {"Numpad2", "ArrowDown"},
      {"Numpad3", "PageDown"},
      {"Numpad0", "Insert"},
      {"NumpadDecimal", "Delete"},
  }};
  for (const auto& [keypad, name] : kKeys) {
    if (keypad == code) {
      return name;
    }
  }
  return {};
}

// Enter, Backspace, Tab and Esc, which give control characters; nothing for
// another key.
std::optional<std::optional<KeyPress>> ControlKey(std::string_view code, KeyModifiers m) {
  const bool enter = code == "Enter" || code == "NumpadEnter";
  if (!enter && code != "Backspace" && code != "Tab" && code != "Escape") {
    return std::nullopt;
  }
  if (m.alt) {
    return std::optional<KeyPress>();
  }
  if (enter) {
    return CharacterKey(m.ctrl ? 10 : 13);
  }
  if (code == "Backspace") {
    return CharacterKey(m.ctrl ? 127 : 8);
  }
  if (code == "Tab") {
    if (m.ctrl) {
      return std::optional<KeyPress>();
    }
    return m.shift ? ExtendedKey(ek::kShiftTab) : CharacterKey(9);
  }
  return CharacterKey(27);
}

// The US-layout character at a key's position, for the combinations a PC
// keyboard knows by position (Alt+letter is the letter key's scan code).
char PositionCharacter(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
    return static_cast<char>(code[3] - 'A' + 'a');
  }
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') {
    return code[5];
  }
  static constexpr std::array<std::pair<std::string_view, char>, 6> kOthers = {{
      {"Minus", '-'},
      {"Equal", '='},
      {"BracketLeft", '['},
      {"Backslash", '\\'},
      {"BracketRight", ']'},
      {"Space", ' '},
  }};
  for (const auto& [name, character] : kOthers) {
    if (name == code) {
      return character;
    }
  }
  return '\0';
}

// F1 to F12 by `code`: their number, 0 for another key.
int FunctionKeyNumber(std::string_view code) {
  if (code.size() < 2 || code.size() > 3 || code[0] != 'F') {
    return 0;
  }
  int number = 0;
  for (const char c : code.substr(1)) {
    if (c < '0' || c > '9') {
      return 0;
    }
    number = number * 10 + (c - '0');
  }
  return number <= 12 ? number : 0;
}

bool IsLatinLetter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::optional<KeyPress> KeyPressForDomKey(const DomKey& key) {
  const KeyModifiers m = ModifiersOf(key);
  if (const auto control = ControlKey(key.code, m)) {
    return *control;
  }
  if (key.code == "PrintScreen") {
    return m.ctrl && !m.alt ? std::optional(ExtendedKey(ek::kCtrlPrtSc)) : std::nullopt;
  }
  if (key.code == "Pause" || key.code == "ScrollLock") {
    return m.ctrl ? std::optional(BreakKey()) : std::nullopt;
  }
  if (const int number = FunctionKeyNumber(key.code); number != 0) {
    return FunctionKeyPress(number, m);
  }
  const std::string_view keypadCursor = m.ctrl ? KeypadCursorName(key.code) : "";
  if (const auto navigation = NavigationKey(keypadCursor.empty() ? key.key : keypadCursor, m)) {
    return navigation;
  }
  const std::optional<char32_t> character = SingleCodePoint(key.key);
  const char position = PositionCharacter(key.code);
  if (m.alt) {
    const std::uint8_t code = m.ctrl || position == '\0' ? 0 : AltCharacterCode(position);
    return code != 0 ? std::optional(ExtendedKey(code)) : std::nullopt;
  }
  if (m.ctrl) {
    // A letter as the layout has it (Ctrl+A is the key marked A); the other
    // Ctrl characters by position.
    if (character && IsLatinLetter(*character)) {
      return CtrlCharacterKey(static_cast<char>(*character));
    }
    return position != '\0' ? CtrlCharacterKey(position) : std::nullopt;
  }
  return character ? TextKey(*character) : std::nullopt;
}

bool DomKeyPastes(const DomKey& key) {
  const KeyModifiers m = ModifiersOf(key);
  if (m.alt) {
    return false;
  }
  if (key.key == "Insert") {
    return m.shift && !m.ctrl;
  }
  const std::optional<char32_t> character = SingleCodePoint(key.key);
  const bool latin = character && IsLatinLetter(*character);
  return m.ctrl && (latin ? (*character == 'v' || *character == 'V') : key.code == "KeyV");
}

bool BrowserKeepsDomKey(const DomKey& key) {
  const KeyModifiers m = ModifiersOf(key);
  if (FunctionKeyNumber(key.code) != 0) {
    return !m.shift && !m.ctrl && !m.alt;
  }
  const char position = PositionCharacter(key.code);
  return m.ctrl && m.shift && !m.alt && position >= 'a' && position <= 'z';
}

}  // namespace polyreg

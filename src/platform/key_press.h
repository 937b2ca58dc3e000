// One press of a key or key combination, as the keyboard hardware delivers it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace polyreg {

// The character code the keyboard drops (it never arrives in the buffer).
inline constexpr std::uint8_t kDroppedCode = 253;

enum class KeyKind : std::uint8_t {
  Character,     // code 1..255 but kDroppedCode
  ExtendedCode,  // a key without a character, by its PC extended key code
  Break,         // Ctrl+Break
  // A typed character the PC could not have entered (see typed_text.h): a key
  // wait passes over it, the line editor beeps.
  Refused,
};

struct KeyPress {
  KeyKind kind = KeyKind::Character;
  std::uint8_t code = 0;

  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

inline constexpr KeyPress CharacterKey(std::uint8_t code) {
  return {KeyKind::Character, code};
}
inline constexpr KeyPress ExtendedKey(std::uint8_t code) {
  return {KeyKind::ExtendedCode, code};
}
inline constexpr KeyPress BreakKey() {
  return {KeyKind::Break, 0};
}
inline constexpr KeyPress RefusedKey() {
  return {KeyKind::Refused, 0};
}

// PC extended key codes of the keys the system knows.
namespace extended_key {
inline constexpr std::uint8_t kCtrl2 = 3;
inline constexpr std::uint8_t kShiftTab = 15;
inline constexpr std::uint8_t kF1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPgUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPgDn = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
inline constexpr std::uint8_t kShiftF1 = 84;  // Shift+F1..F10 are 84..93
inline constexpr std::uint8_t kCtrlF1 = 94;   // Ctrl+F1..F10 are 94..103
inline constexpr std::uint8_t kAltF1 = 104;   // Alt+F1..F10 are 104..113
inline constexpr std::uint8_t kCtrlPrtSc = 114;
inline constexpr std::uint8_t kCtrlLeft = 115;
inline constexpr std::uint8_t kCtrlRight = 116;
inline constexpr std::uint8_t kCtrlEnd = 117;
inline constexpr std::uint8_t kCtrlPgDn = 118;
inline constexpr std::uint8_t kCtrlHome = 119;
inline constexpr std::uint8_t kAlt1 = 120;  // Alt+1..Alt+9, Alt+0 are 120..129
inline constexpr std::uint8_t kAltMinus = 130;
inline constexpr std::uint8_t kAltEquals = 131;
inline constexpr std::uint8_t kCtrlPgUp = 132;
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;
inline constexpr std::uint8_t kShiftF11 = 135;
inline constexpr std::uint8_t kShiftF12 = 136;
inline constexpr std::uint8_t kCtrlF11 = 137;
inline constexpr std::uint8_t kCtrlF12 = 138;
inline constexpr std::uint8_t kAltF11 = 139;
inline constexpr std::uint8_t kAltF12 = 140;
}  // namespace extended_key

}  // namespace polyreg

namespace polyreg {

// The letter rows of the PC keyboard with the scan code of each row's first
// key; Alt with a letter gives the letter's scan code as its extended code.
struct LetterRow {
  std::string_view letters;
  std::uint8_t firstCode = 0;
};
inline constexpr LetterRow kLetterRows[] = {{"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};

// Extended code of Alt with a letter (the key's scan code), 0 for a non-letter.
constexpr std::uint8_t AltLetterCode(char letter) {
  if (letter >= 'A' && letter <= 'Z') {
    letter = static_cast<char>(letter - 'A' + 'a');
  }
  for (const LetterRow& row : kLetterRows) {
    const std::size_t at = row.letters.find(letter);
    if (at != std::string_view::npos) {
      return static_cast<std::uint8_t>(row.firstCode + at);
    }
  }
  return 0;
}

// Whether an extended code is that of Alt with a letter.
constexpr bool IsAltLetterCode(std::uint8_t code) {
  for (const LetterRow& row : kLetterRows) {
    if (code >= row.firstCode && code < row.firstCode + row.letters.size()) {
      return true;
    }
  }
  return false;
}

// Extended code of Alt with a letter, a digit, minus or equals; 0 for any
// other character.
constexpr std::uint8_t AltCharacterCode(char c) {
  if (c >= '1' && c <= '9') {
    return static_cast<std::uint8_t>(extended_key::kAlt1 + c - '1');
  }
  switch (c) {
    case '0':
      return extended_key::kAlt1 + 9;
    case '-':
      return extended_key::kAltMinus;
    case '=':
      return extended_key::kAltEquals;
    default:
      return AltLetterCode(c);
  }
}

// The modifiers a PC key code can carry.
struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// F1..F12 with their modifiers; with several, Alt wins over Ctrl over Shift,
// as on a PC. Nothing for another number.
constexpr std::optional<KeyPress> FunctionKeyPress(int number, KeyModifiers m) {
  namespace ek = extended_key;
  if (number < 1 || number > 12) {
    return std::nullopt;
  }
  if (number <= 10) {
    const int first = m.alt ? ek::kAltF1 : m.ctrl ? ek::kCtrlF1 : m.shift ? ek::kShiftF1 : ek::kF1;
    return ExtendedKey(static_cast<std::uint8_t>(first + number - 1));
  }
  const int first = m.alt     ? ek::kAltF11
                    : m.ctrl  ? ek::kCtrlF11
                    : m.shift ? ek::kShiftF11
                              : ek::kF11;
  return ExtendedKey(static_cast<std::uint8_t>(first + number - 11));
}

// The cursor and editing keys: Shift is ignored (a PC gives the plain code),
// Ctrl gives its own code where the PC has one (withCtrl, 0 for none), Alt
// gives nothing.
constexpr std::optional<KeyPress> NavigationKeyPress(std::uint8_t plain, std::uint8_t withCtrl,
                                                     KeyModifiers m) {
  if (m.alt || (m.ctrl && withCtrl == 0)) {
    return std::nullopt;
  }
  return ExtendedKey(m.ctrl ? withCtrl : plain);
}

// What Ctrl with a character key gives on a PC: a letter its control code
// 1..26, Ctrl+2 (also typed as Ctrl+@ or Ctrl+Space) extended code 3, and
// [ \ ] 6 - (or ^ _) the codes 27 to 31; nothing for other keys.
constexpr std::optional<KeyPress> CtrlCharacterKey(char c) {
  if (c >= 'a' && c <= 'z') {
    return CharacterKey(static_cast<std::uint8_t>(c - 'a' + 1));
  }
  if (c >= 'A' && c <= 'Z') {
    return CharacterKey(static_cast<std::uint8_t>(c - 'A' + 1));
  }
  switch (c) {
    case '@':
    case '2':
    case ' ':
      return ExtendedKey(extended_key::kCtrl2);
    case '[':
      return CharacterKey(27);
    case '\\':
      return CharacterKey(28);
    case ']':
      return CharacterKey(29);
    case '^':
    case '6':
      return CharacterKey(30);
    case '_':
    case '-':
      return CharacterKey(31);
    default:
      return std::nullopt;
  }
}

}  // namespace polyreg

#include "frontends/window/sdl_key_map.h"

#include "platform/typed_text.h"

namespace polyreg {
namespace {

namespace ek = extended_key;

// Alt is the left Alt only; right Alt is AltGr.
struct Modifiers : KeyModifiers {
  bool numLock = false;
};

Modifiers ModifiersOf(Uint16 mod) {
  Modifiers m;
  m.shift = (mod & KMOD_SHIFT) != 0;
  m.ctrl = (mod & KMOD_CTRL) != 0;
  m.alt = (mod & KMOD_LALT) != 0;
  m.numLock = (mod & KMOD_NUM) != 0;
  return m;
}

// The keypad's cursor and editing keys, which it gives while NumLock is off
// (or Shift inverts it, or Ctrl is held); otherwise its digits arrive as text.
std::optional<KeyPress> KeypadKey(SDL_Scancode scancode, Modifiers m) {
  // With NumLock on and Shift up the key is left to its text; with both on the test fails, and
  // keypad 7 is Home.
  if (m.numLock != m.shift && !m.ctrl) {
    return std::nullopt;
  }
  switch (scancode) {
    case SDL_SCANCODE_KP_7:
      return NavigationKeyPress(ek::kHome, ek::kCtrlHome, m);
    case SDL_SCANCODE_KP_8:
      // Up, Down, Insert and Delete pass 0 where the others pass a Ctrl code, as in
      // CursorBlockKey; keep the two tables in step.
      return NavigationKeyPress(ek::kUp, 0, m);
    case SDL_SCANCODE_KP_9:
      return NavigationKeyPress(ek::kPgUp, ek::kCtrlPgUp, m);
    case SDL_SCANCODE_KP_4:
      return NavigationKeyPress(ek::kLeft, ek::kCtrlLeft, m);
    case SDL_SCANCODE_KP_6:
      return NavigationKeyPress(ek::kRight, ek::kCtrlRight, m);
    case SDL_SCANCODE_KP_1:
      return NavigationKeyPress(ek::kEnd, ek::kCtrlEnd, m);
    case SDL_SCANCODE_KP_2:
      return NavigationKeyPress(ek::kDown, 0, m);
    case SDL_SCANCODE_KP_3:
      return NavigationKeyPress(ek::kPgDn, ek::kCtrlPgDn, m);
    case SDL_SCANCODE_KP_0:
      return NavigationKeyPress(ek::kInsert, 0, m);
    case SDL_SCANCODE_KP_PERIOD:
      return NavigationKeyPress(ek::kDelete, 0, m);
    default:
      return std::nullopt;  // keypad 5
  }
}

// The US-layout character at a key's position, for the combinations a PC
// keyboard knows by position (Alt+letter is the letter key's scan code).
char PositionCharacter(SDL_Scancode scancode) {
  // SDL numbers the letters in sequence, so C, two after A, gives 'c'. The digits run from 1 to 9
  // with 0 last, which is why 0 has its own case below.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return static_cast<char>('a' + (scancode - SDL_SCANCODE_A));
  }
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
    return static_cast<char>('1' + (scancode - SDL_SCANCODE_1));
  }
  switch (scancode) {
    case SDL_SCANCODE_0:
      return '0';
    case SDL_SCANCODE_MINUS:
      return '-';
    case SDL_SCANCODE_EQUALS:
      return '=';
    case SDL_SCANCODE_LEFTBRACKET:
      return '[';
    case SDL_SCANCODE_BACKSLASH:
      return '\\';
    case SDL_SCANCODE_RIGHTBRACKET:
      return ']';
    case SDL_SCANCODE_SPACE:
      return ' ';
    default:
      return '\0';
  }
}

std::optional<KeyPress> AltCharacter(char c) {
  // Both zeros mean nothing to press: '\0' for a position without a character, code 0 for a
  // character without an Alt code.
  const std::uint8_t code = c != '\0' ? AltCharacterCode(c) : 0;
  return code != 0 ? std::optional(ExtendedKey(code)) : std::nullopt;
}

// Ctrl with a letter gives its control code (the letter as the layout has it,
// so Ctrl+A is the key marked A); the other Ctrl characters go by position.
std::optional<KeyPress> CtrlCharacter(SDL_Keycode symbol, char position) {
  // SDLK_a to SDLK_z are the ASCII letters, so Ctrl+C gives 3 and Ctrl+Z gives 26.
  if (symbol >= SDLK_a && symbol <= SDLK_z) {
    return CharacterKey(static_cast<std::uint8_t>(symbol - SDLK_a + 1));
  }
  // Letter keys also come here when the layout gives no Latin letter: on a Cyrillic layout the key
  // in C's place passes 'c'.
  return position != '\0' ? CtrlCharacterKey(position) : std::nullopt;
}

// Enter, Backspace, Tab and Esc, which give control characters.
std::optional<KeyPress> ControlKey(SDL_Scancode scancode, Modifiers m) {
  if (m.alt) {
    return std::nullopt;
  }
  switch (scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER:
      return CharacterKey(m.ctrl ? 10 : 13);
    case SDL_SCANCODE_BACKSPACE:
      return CharacterKey(m.ctrl ? 127 : 8);
    case SDL_SCANCODE_TAB:
      if (m.ctrl) {
        return std::nullopt;
      }
      return m.shift ? ExtendedKey(ek::kShiftTab) : CharacterKey(9);
    default:
      // The default is right only while the caller sends no keys but these; a scan code added
      // there needs its own case here, or it types Esc.
      return CharacterKey(27);  // Esc
  }
}

std::optional<KeyPress> CursorBlockKey(SDL_Scancode scancode, Modifiers m) {
  switch (scancode) {
    case SDL_SCANCODE_HOME:
      return NavigationKeyPress(ek::kHome, ek::kCtrlHome, m);
    case SDL_SCANCODE_END:
      return NavigationKeyPress(ek::kEnd, ek::kCtrlEnd, m);
    case SDL_SCANCODE_PAGEUP:
      return NavigationKeyPress(ek::kPgUp, ek::kCtrlPgUp, m);
    case SDL_SCANCODE_PAGEDOWN:
      return NavigationKeyPress(ek::kPgDn, ek::kCtrlPgDn, m);
    case SDL_SCANCODE_LEFT:
      return NavigationKeyPress(ek::kLeft, ek::kCtrlLeft, m);
    case SDL_SCANCODE_RIGHT:
      return NavigationKeyPress(ek::kRight, ek::kCtrlRight, m);
    case SDL_SCANCODE_UP:
      return NavigationKeyPress(ek::kUp, 0, m);
    case SDL_SCANCODE_DOWN:
      return NavigationKeyPress(ek::kDown, 0, m);
    case SDL_SCANCODE_INSERT:
      return NavigationKeyPress(ek::kInsert, 0, m);
    case SDL_SCANCODE_DELETE:
      return NavigationKeyPress(ek::kDelete, 0, m);
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<KeyPress> KeyPressForKeyDown(const SDL_Keysym& key) {
  const Modifiers m = ModifiersOf(key.mod);
  const SDL_Scancode scancode = key.scancode;
  switch (scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_BACKSPACE:
    case SDL_SCANCODE_TAB:
    case SDL_SCANCODE_ESCAPE:
      return ControlKey(scancode, m);
    case SDL_SCANCODE_PRINTSCREEN:
      return m.ctrl && !m.alt ? std::optional(ExtendedKey(ek::kCtrlPrtSc)) : std::nullopt;
    case SDL_SCANCODE_PAUSE:
    case SDL_SCANCODE_SCROLLLOCK:
      return m.ctrl ? std::optional(BreakKey()) : std::nullopt;
    default:
      break;
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
    return FunctionKeyPress(scancode - SDL_SCANCODE_F1 + 1, m);
  }
  // In SDL's numbering this range is keypad 1 to 9, 0 and the period. It returns at once, so these
  // keys never reach the Ctrl and Alt characters below.
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_PERIOD) {
    return KeypadKey(scancode, m);
  }
  if (const auto cursorKey = CursorBlockKey(scancode, m)) {
    return cursorKey;
  }
  const char position = PositionCharacter(scancode);
  if (m.alt) {
    // Ctrl with left Alt gives no character press, and TakesText refuses its text too.
    return m.ctrl ? std::nullopt : AltCharacter(position);
  }
  if (m.ctrl) {
    return CtrlCharacter(key.sym, position);
  }
  return std::nullopt;  // a character key: its text follows
}

bool TakesText(Uint16 modifiers) {
  return (modifiers & (KMOD_CTRL | KMOD_LALT)) == 0;
}

// KeyPressForKeyDown also answers for Ctrl+V (code 22), so a caller that pastes must ask here
// first.
bool PastesClipboard(const SDL_Keysym& key) {
  const Modifiers m = ModifiersOf(key.mod);
  if (m.alt) {
    return false;
  }
  if (key.scancode == SDL_SCANCODE_INSERT) {
    return m.shift && !m.ctrl;
  }
  const bool latin = key.sym >= SDLK_a && key.sym <= SDLK_z;
  // The layout's Latin letter decides, wherever the key sits; only without one does the V position
  // count.
  return m.ctrl && (latin ? key.sym == SDLK_v : key.scancode == SDL_SCANCODE_V);
}

}  // namespace polyreg

#include "frontends/window/sdl_key_map.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace polyreg {
namespace {

namespace ek = extended_key;

// One key press and its outcome. The scancode is the key's position and the symbol is what the
// layout puts there; rows where they disagree show which of the two decides. An empty expected
// value means that the key press itself gives nothing, either because its character arrives as
// text or because the combination has no PC key press.
struct KeyCase {
  const char* name;
  SDL_Scancode scancode;
  SDL_Keycode symbol;
  Uint16 modifiers;
  std::optional<KeyPress> expected;
};

// These are constexpr for a reason: an OR of two Uint16 values is an int, and the braces of the
// tables accept it as a Uint16 only because it is a constant that fits.
constexpr Uint16 kNone = KMOD_NONE;
constexpr Uint16 kCtrl = KMOD_LCTRL;
constexpr Uint16 kAlt = KMOD_LALT;
constexpr Uint16 kShift = KMOD_LSHIFT;
constexpr Uint16 kNum = KMOD_NUM;

// Ctrl+letter gives the letter's place in the alphabet, so C is 3 and Z is 26. Function key codes
// run in sequence within each modifier: F1 is 59, so F10 is 59 + 9 = 68, and Shift+F3, Ctrl+F10
// and Alt+F2 give 86, 103 and 105. When Alt and Ctrl are both held, Alt wins. Several rows use the
// right Ctrl key, which must act like the left one, while right Alt is AltGr and leaves the key to
// its text.
const KeyCase kKeyCases[] = {
    {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, kNone, CharacterKey(13)},
    {"Ctrl+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RCTRL, CharacterKey(10)},
    {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, kNum, CharacterKey(13)},
    {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, kNone, CharacterKey(8)},
    {"Ctrl+Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, kCtrl, CharacterKey(127)},
    {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, kNone, CharacterKey(9)},
    {"Shift+Tab", SDL_SCANCODE_TAB, SDLK_TAB, kShift, ExtendedKey(ek::kShiftTab)},
    {"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, kNone, CharacterKey(27)},
    {"Ctrl+C", SDL_SCANCODE_C, SDLK_c, kCtrl, CharacterKey(3)},
    {"Ctrl+Shift+Z", SDL_SCANCODE_Z, SDLK_z, kCtrl | kShift, CharacterKey(26)},
    // Ctrl+letter follows the layout (the key marked A on a French keyboard),
    // and the position where the layout has no Latin letter.
    {"Ctrl+A, French layout", SDL_SCANCODE_Q, SDLK_a, kCtrl, CharacterKey(1)},
    {"Ctrl+C, Cyrillic layout", SDL_SCANCODE_C, 0x0441, kCtrl, CharacterKey(3)},
    {"Ctrl+2", SDL_SCANCODE_2, SDLK_2, kCtrl, ExtendedKey(ek::kCtrl2)},
    {"Ctrl+[", SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, kCtrl, CharacterKey(27)},
    {"Ctrl+6", SDL_SCANCODE_6, SDLK_6, kCtrl, CharacterKey(30)},
    {"Ctrl+3 gives nothing", SDL_SCANCODE_3, SDLK_3, kCtrl, std::nullopt},
    {"Up", SDL_SCANCODE_UP, SDLK_UP, kNone, ExtendedKey(ek::kUp)},
    {"Shift+Left", SDL_SCANCODE_LEFT, SDLK_LEFT, kShift, ExtendedKey(ek::kLeft)},
    {"Ctrl+Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, kCtrl, ExtendedKey(ek::kCtrlRight)},
    {"Ctrl+Home", SDL_SCANCODE_HOME, SDLK_HOME, kCtrl, ExtendedKey(ek::kCtrlHome)},
    {"Ctrl+End", SDL_SCANCODE_END, SDLK_END, kCtrl, ExtendedKey(ek::kCtrlEnd)},
    {"Ctrl+PgUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, kCtrl, ExtendedKey(ek::kCtrlPgUp)},
    {"Ctrl+PgDn", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, kCtrl, ExtendedKey(ek::kCtrlPgDn)},
    {"Ctrl+Up gives nothing", SDL_SCANCODE_UP, SDLK_UP, kCtrl, std::nullopt},
    {"Alt+Left gives nothing", SDL_SCANCODE_LEFT, SDLK_LEFT, kAlt, std::nullopt},
    {"Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, kNone, ExtendedKey(ek::kInsert)},
    {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, kNone, ExtendedKey(ek::kDelete)},
    {"PgDn", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, kNone, ExtendedKey(ek::kPgDn)},
    {"F1", SDL_SCANCODE_F1, SDLK_F1, kNone, ExtendedKey(ek::kF1)},
    {"F10", SDL_SCANCODE_F10, SDLK_F10, kNone, ExtendedKey(68)},
    {"Shift+F3", SDL_SCANCODE_F3, SDLK_F3, kShift, ExtendedKey(86)},
    {"Ctrl+F10", SDL_SCANCODE_F10, SDLK_F10, kCtrl, ExtendedKey(103)},
    {"Alt+Ctrl+F2 is Alt+F2", SDL_SCANCODE_F2, SDLK_F2, kAlt | kCtrl, ExtendedKey(105)},
    {"F11", SDL_SCANCODE_F11, SDLK_F11, kNone, ExtendedKey(ek::kF11)},
    {"Shift+F12", SDL_SCANCODE_F12, SDLK_F12, kShift, ExtendedKey(ek::kShiftF12)},
    {"Ctrl+F11", SDL_SCANCODE_F11, SDLK_F11, kCtrl, ExtendedKey(ek::kCtrlF11)},
    {"Alt+F12", SDL_SCANCODE_F12, SDLK_F12, kAlt, ExtendedKey(ek::kAltF12)},
    // Alt+letter is the scan code of the key's position, whatever the layout.
    {"Alt+X", SDL_SCANCODE_X, SDLK_x, kAlt, ExtendedKey(45)},
    {"Alt+Q, French layout", SDL_SCANCODE_Q, SDLK_a, kAlt, ExtendedKey(16)},
    {"Alt+1", SDL_SCANCODE_1, SDLK_1, kAlt, ExtendedKey(ek::kAlt1)},
    {"Alt+0", SDL_SCANCODE_0, SDLK_0, kAlt, ExtendedKey(129)},
    {"Alt+minus", SDL_SCANCODE_MINUS, SDLK_MINUS, kAlt, ExtendedKey(ek::kAltMinus)},
    {"Alt+equals", SDL_SCANCODE_EQUALS, SDLK_EQUALS, kAlt, ExtendedKey(ek::kAltEquals)},
    {"AltGr+Q is text", SDL_SCANCODE_Q, SDLK_q, KMOD_RALT, std::nullopt},
    {"Alt+Enter gives nothing", SDL_SCANCODE_RETURN, SDLK_RETURN, kAlt, std::nullopt},
    {"Ctrl+PrtSc", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, kCtrl, ExtendedKey(ek::kCtrlPrtSc)},
    {"PrtSc alone gives nothing", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, kNone, std::nullopt},
    {"Ctrl+Pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, kCtrl, BreakKey()},
    {"Ctrl+ScrollLock", SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, KMOD_RCTRL, BreakKey()},
    {"Pause alone gives nothing", SDL_SCANCODE_PAUSE, SDLK_PAUSE, kNone, std::nullopt},
    // The keypad follows NumLock: digits arrive as text, otherwise the keys of
    // the cursor block; Shift inverts NumLock, Ctrl always gives the cursor keys.
    {"keypad 7, NumLock on", SDL_SCANCODE_KP_7, SDLK_KP_7, kNum, std::nullopt},
    {"keypad 7, NumLock off", SDL_SCANCODE_KP_7, SDLK_KP_7, kNone, ExtendedKey(ek::kHome)},
    {"Shift+keypad 7, NumLock on", SDL_SCANCODE_KP_7, SDLK_KP_7, kNum | kShift,
     ExtendedKey(ek::kHome)},
    {"Shift+keypad 7, NumLock off", SDL_SCANCODE_KP_7, SDLK_KP_7, kShift, std::nullopt},
    {"keypad 4, NumLock off", SDL_SCANCODE_KP_4, SDLK_KP_4, kNone, ExtendedKey(ek::kLeft)},
    {"Ctrl+keypad 6, NumLock on", SDL_SCANCODE_KP_6, SDLK_KP_6, kCtrl | kNum,
     ExtendedKey(ek::kCtrlRight)},
    {"keypad 3, NumLock off", SDL_SCANCODE_KP_3, SDLK_KP_3, kNone, ExtendedKey(ek::kPgDn)},
    {"keypad 0, NumLock off", SDL_SCANCODE_KP_0, SDLK_KP_0, kNone, ExtendedKey(ek::kInsert)},
    {"keypad period, NumLock off", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, kNone,
     ExtendedKey(ek::kDelete)},
    {"keypad 5, NumLock off", SDL_SCANCODE_KP_5, SDLK_KP_5, kNone, std::nullopt},
    {"CapsLock does not matter", SDL_SCANCODE_F1, SDLK_F1, KMOD_CAPS, ExtendedKey(ek::kF1)},
    // Character keys give their text instead.
    {"letter", SDL_SCANCODE_A, SDLK_a, kNone, std::nullopt},
    {"shifted digit", SDL_SCANCODE_1, SDLK_1, kShift, std::nullopt},
    {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, kNone, std::nullopt},
};

// Both sides of a comparison become text, so that a failure reads like "extended 45" against
// "nothing" and a missing press compares like the others.
std::string Describe(const std::optional<KeyPress>& key) {
  if (!key) {
    return "nothing";
  }
  // The kind's number is the index, so these names have to stay in the order of the KeyKind
  // enumerators.
  const char* kinds[] = {"character", "extended", "break"};
  return std::string(kinds[static_cast<int>(key->kind)]) + " " + std::to_string(key->code);
}

TEST(WindowKeyMap, KeyDownsGiveThePcPresses) {
  // EXPECT lets the loop go on after a failure, and the row's name tells which case it was.
  for (const KeyCase& c : kKeyCases) {
    const SDL_Keysym key{c.scancode, c.symbol, c.modifiers, 0};
    EXPECT_EQ(Describe(KeyPressForKeyDown(key)), Describe(c.expected)) << c.name;
  }
}

// Only the modifiers decide. Without this rule Alt+X would give its extended code and then a stray
// "x".
TEST(WindowKeyMap, TextWhileCtrlOrLeftAltIsHeldIsDropped) {
  EXPECT_TRUE(TakesText(KMOD_NONE));
  EXPECT_TRUE(TakesText(KMOD_SHIFT | KMOD_CAPS | KMOD_NUM));
  // On many layouts AltGr is how characters are typed. The key table expects nothing from AltGr+Q,
  // so its text has to pass here or the character would be lost.
  EXPECT_TRUE(TakesText(KMOD_RALT));  // AltGr
  EXPECT_FALSE(TakesText(KMOD_LALT));
  EXPECT_FALSE(TakesText(KMOD_RCTRL));
}

// Ctrl+V pastes with or without Shift, but not with Alt. Insert pastes with Shift alone, so adding
// Ctrl turns it off.
TEST(WindowKeyMap, PasteKeys) {
  struct PasteCase {
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode symbol;
    Uint16 modifiers;
    bool pastes;
  };
  // The letter is taken from the layout first. A Cyrillic symbol such as 0x043C is no Latin
  // letter, so the position of V decides and the key pastes; Dvorak has a Latin K at that
  // position, so it remains Ctrl+K.
  const PasteCase cases[] = {
      {"Ctrl+V", SDL_SCANCODE_V, SDLK_v, kCtrl, true},
      {"Ctrl+Shift+V", SDL_SCANCODE_V, SDLK_v, kCtrl | kShift, true},
      {"Shift+Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, kShift, true},
      {"Ctrl+V, Cyrillic layout", SDL_SCANCODE_V, 0x043C, kCtrl, true},
      {"Ctrl+K where V is, Dvorak", SDL_SCANCODE_V, SDLK_k, kCtrl, false},
      {"V", SDL_SCANCODE_V, SDLK_v, kNone, false},
      {"Ctrl+Alt+V", SDL_SCANCODE_V, SDLK_v, kCtrl | kAlt, false},
      {"Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, kNone, false},
      {"Ctrl+Shift+Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, kCtrl | kShift, false},
  };
  for (const PasteCase& c : cases) {
    EXPECT_EQ(PastesClipboard({c.scancode, c.symbol, c.modifiers, 0}), c.pastes) << c.name;
  }
}

}  // namespace
}  // namespace polyreg

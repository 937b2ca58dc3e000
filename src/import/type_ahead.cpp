#include "import/type_ahead.h"

#include <string>
#include <vector>

namespace polyreg {
namespace {

// Enter on a keyboard is CR. A redirected input ends a line at LF too, and
// takes an LF right after a CR as part of that line end; the typed-ahead
// lines end with LF there, so that the redirected input's own first line end,
// whichever it is, still counts.
std::uint8_t EnterCode(const VirtualKeyboard& keyboard) {
  return keyboard.redirected ? '\n' : '\r';
}

}  // namespace

void TypeAheadPoints(VirtualKeyboard& keyboard, std::span<const PointText> points) {
  std::vector<std::string> lines;
  for (const PointText& point : points) {
    lines.push_back(TypedPointLine(point));
  }
  lines.push_back("0,0");
  TypeAheadLines(keyboard, lines);
}

void TypeAheadLines(VirtualKeyboard& keyboard, std::span<const std::string> lines) {
  std::vector<KeyPress> keys;
  for (const std::string& line : lines) {
    for (const char c : line) {
      keys.push_back(CharacterKey(static_cast<std::uint8_t>(c)));
    }
    keys.push_back(CharacterKey(EnterCode(keyboard)));
  }
  keyboard.buffer.insert(keyboard.buffer.begin(), keys.begin(), keys.end());
}

}  // namespace polyreg

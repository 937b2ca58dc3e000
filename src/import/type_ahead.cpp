#include "import/type_ahead.h"

#include <memory>

#include "platform/key_press.h"

namespace polyreg {

void TypeAheadPoints(VirtualKeyboard& keyboard, std::span<const PointText> points) {
  std::vector<std::string> lines;
  for (const PointText& point : points) {
    lines.push_back(TypedPointLine(point));
  }
  lines.push_back("0,0");
  TypeAheadLines(keyboard, lines);
}

// Enter is CR, from a redirected input too: the keys ahead are no bytes of
// the input, so its own first line end, CR LF or LF, still counts.
void TypeAheadLines(VirtualKeyboard& keyboard, std::span<const std::string> lines) {
  std::vector<KeyPress> keys;
  for (const std::string& line : lines) {
    for (const char c : line) {
      keys.push_back(CharacterKey(static_cast<std::uint8_t>(c)));
    }
    keys.push_back(CharacterKey('\r'));
  }
  keyboard.buffer.insert(keyboard.buffer.begin(), keys.begin(), keys.end());
}

void KeysAhead::AtStart(VirtualKeyboard& keyboard) const {
  if (points) {
    TypeAheadPoints(keyboard, *points);
  }
}

PromptKeys KeysAhead::Prompts() const {
  PromptKeys prompts;
  if (order) {
    prompts.beforeOrderPrompt = [this,
                                 typed = std::make_shared<bool>(false)](VirtualKeyboard& keyboard) {
      if (!*typed) {
        *typed = true;
        TypeAheadLines(keyboard, std::span(&*order, 1));
      }
    };
  }
  return prompts;
}

}  // namespace polyreg

/*
 * Filters a code point before and after its glyph lookup, yielding a key, a refusal or nothing.
 */
#include "platform/typed_text.h"

#include "platform/glyphs.h"

namespace polyreg {

std::optional<KeyPress> TextKey(char32_t codePoint) {
  if (codePoint < 0x20 || codePoint == 0x7F) {
    return std::nullopt;
  }
  const std::optional<std::uint8_t> code = CodeForCodePoint(codePoint);
  // U+2665 passes the first test but is refused here, its code being 3.
  if (!code || *code < 0x20 || *code == 0x7F) {
    return RefusedKey();
  }
  if (*code == kDroppedCode) {
    return std::nullopt;
  }
  return CharacterKey(*code);
}

}  // namespace polyreg

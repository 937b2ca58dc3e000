#include "platform/typed_text.h"

#include "platform/glyphs.h"

namespace polyreg {
namespace {

// Decodes one UTF-8 character at `at`, advancing it; nothing for a malformed one
// (then `at` moves past the bad byte).
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) {
    return lead;
  }
  const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0 || lead > 0xF4) {
    return std::nullopt;
  }
  char32_t codePoint = lead & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
      return std::nullopt;
    }
    codePoint = codePoint << 6 | (static_cast<unsigned char>(text[at++]) & 0x3F);
  }
  constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (codePoint < kSmallest[extra] || codePoint > 0x10FFFF ||
      (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    return std::nullopt;
  }
  return codePoint;
}

// The press for a character of text (TextKey); none for a malformed one.
std::optional<KeyPress> TextPress(std::optional<char32_t> codePoint) {
  return codePoint ? TextKey(*codePoint) : std::nullopt;
}

}  // namespace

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

std::vector<KeyPress> KeyPressesForText(std::string_view utf8) {
  std::vector<KeyPress> presses;
  for (std::size_t at = 0; at < utf8.size();) {
    if (const auto press = TextPress(NextCodePoint(utf8, at))) {
      presses.push_back(*press);
    }
  }
  return presses;
}

std::vector<KeyPress> KeyPressesForPaste(std::string_view utf8) {
  std::vector<KeyPress> presses;
  bool afterCarriageReturn = false;
  for (std::size_t at = 0; at < utf8.size();) {
    const std::optional<char32_t> codePoint = NextCodePoint(utf8, at);
    if (codePoint == U'\r' || (codePoint == U'\n' && !afterCarriageReturn)) {
      presses.push_back(CharacterKey(13));
    } else if (codePoint == U'\t') {
      presses.push_back(CharacterKey(9));
    } else if (const auto press = TextPress(codePoint)) {
      presses.push_back(*press);
    }
    afterCarriageReturn = codePoint == U'\r';
  }
  return presses;
}

}  // namespace polyreg

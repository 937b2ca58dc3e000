#include "platform/printable_text.h"

#include <algorithm>
#include <cstdint>

namespace polyreg {
namespace {

// The length of the valid UTF-8 sequence at the start of `text` (RFC 3629:
// no overlong forms, no surrogates, nothing above U+10FFFF) and the code point
// it encodes; 0 when the first byte starts none. Written out because the C
// library's decoding follows the locale, and a message must read the same in
// any locale.
struct LeadByte {
  std::uint8_t low;
  std::uint8_t high;
  std::size_t length;
  char32_t least;  // the smallest code point of that length (no overlong forms)
  std::uint8_t bits;
};

constexpr LeadByte kLeadBytes[] = {
    {0xC2, 0xDF, 2, 0x80, 0x1F},
    {0xE0, 0xEF, 3, 0x800, 0x0F},
    {0xF0, 0xF4, 4, 0x10000, 0x07},
};

std::size_t Utf8Sequence(std::string_view text, char32_t& point) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  for (const LeadByte& lead : kLeadBytes) {
    if (byte(0) < lead.low || byte(0) > lead.high || text.size() < lead.length) {
      continue;
    }
    point = byte(0) & lead.bits;
    for (std::size_t i = 1; i < lead.length; ++i) {
      if ((byte(i) & 0xC0) != 0x80) {
        return 0;
      }
      point = (point << 6) | (byte(i) & 0x3Fu);
    }
    const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
    return point < lead.least || point > 0x10FFFF || surrogate ? 0 : lead.length;
  }
  return 0;
}

// The explicit direction controls (embeddings, overrides and isolates, U+202A
// to U+202E and U+2066 to U+2069): shown raw, they reorder what follows on
// the terminal, so that a name can read as another.
bool Reorders(char32_t point) {
  return (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069);
}

void AppendEscaped(std::string& out, std::string_view bytes) {
  constexpr char kHex[] = "0123456789abcdef";
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 0x0F];
  }
}

}  // namespace

std::string PrintableText(std::string_view text, std::size_t most) {
  std::string out;
  out.reserve(std::min(text.size(), most));
  while (!text.empty()) {
    if (out.size() >= most) {
      out += "...";
      break;
    }
    const auto first = static_cast<std::uint8_t>(text.front());
    if (first >= 0x20 && first < 0x7F) {
      out += text.front();
      text.remove_prefix(1);
      continue;
    }
    char32_t point = 0;
    std::size_t length = first < 0x80 ? 0 : Utf8Sequence(text, point);
    const bool control = length == 0 || (point >= 0x80 && point <= 0x9F) || Reorders(point);
    if (length == 0) {
      length = 1;
    }
    if (control) {
      AppendEscaped(out, text.substr(0, length));
    } else {
      out += text.substr(0, length);
    }
    text.remove_prefix(length);
  }
  return out;
}

}  // namespace polyreg

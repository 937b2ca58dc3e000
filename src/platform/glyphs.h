// The display's 256 character codes as Unicode characters, for the terminal and
// the transcript.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace polyreg {

// The Unicode character that shows the glyph of a character code (code 0 shows
// as a blank).
char32_t GlyphCodePoint(std::uint8_t code);

// The same as UTF-8.
std::string GlyphUtf8(std::uint8_t code);

// The character code whose glyph a Unicode character shows, if any; accepts the
// usual alternates too (U+25B6 for the right-pointing triangle, for example).
std::optional<std::uint8_t> CodeForCodePoint(char32_t codePoint);

void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace polyreg

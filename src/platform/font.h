// The display's character glyphs in code page 437 order, 8 pixels wide: one
// byte per pixel row, top row first, the leftmost pixel in bit 7. The 8x8 set
// draws text on the graphics screen; the 8x16 set is the text mode's, for
// frontends and screenshots. Converted at build time from console fonts
// (tools/make_font.cpp).
#pragma once

#include <array>
#include <cstdint>

namespace polyreg {

const std::array<std::uint8_t, 8>& Glyph8x8(std::uint8_t code);
const std::array<std::uint8_t, 16>& Glyph8x16(std::uint8_t code);

}  // namespace polyreg

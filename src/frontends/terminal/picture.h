// What the picture encoders of the terminal frontend take: the 320x200 picture
// as RenderPixels gives it (one attribute 0..3 per pixel) and the palette's
// colour numbers 0..15 for the four attributes.
#pragma once

#include <array>
#include <cstdint>

#include "platform/colours.h"
#include "platform/virtual_display.h"

namespace polyreg {

using PixelPicture = std::array<std::uint8_t, kPixelWidth * kPixelHeight>;
using PicturePalette = std::array<std::uint8_t, 4>;

inline Rgb AttributeColour(const PicturePalette& palette, std::uint8_t attribute) {
  return kStandardColours[palette[attribute & 3] & 15];
}

}  // namespace polyreg

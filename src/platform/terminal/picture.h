// What the picture encoders of the terminal frontend take: the 320x200 picture
// as RenderPixels gives it (one attribute 0..3 per pixel) and the palette's
// colour numbers 0..15 for the four attributes, plus the RGB values of those
// colour numbers.
#pragma once

#include <array>
#include <cstdint>

#include "platform/virtual_display.h"

namespace polyreg {

using PixelPicture = std::array<std::uint8_t, kPixelWidth * kPixelHeight>;
using PicturePalette = std::array<std::uint8_t, 4>;

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The standard 16 colours of the PC colour displays (levels 00/55/AA/FF, brown
// AA5500). Local to the encoders until the platform has a shared table.
inline constexpr std::array<Rgb, 16> kEncoderColours{{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

inline Rgb AttributeColour(const PicturePalette& palette, std::uint8_t attribute) {
  return kEncoderColours[palette[attribute & 3] & 15];
}

}  // namespace polyreg

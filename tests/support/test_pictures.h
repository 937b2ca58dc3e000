// 320x200 pictures for the terminal picture encoders: a graph-like one (dashed
// axes, rings, a curve, text-like marks in the dialogue rows) and noise, the
// encoders' worst case.
#pragma once

#include <cmath>
#include <cstdlib>
#include <random>

#include "frontends/terminal/picture.h"

namespace polyreg::testing {

// The graph screen's palette: black, light magenta, light cyan, yellow.
inline constexpr PicturePalette kGraphPalette{0, 13, 11, 14};

inline void PutPixel(PixelPicture& picture, int x, int y, std::uint8_t attribute) {
  if (x >= 0 && x < kPixelWidth && y >= 0 && y < kPixelHeight) {
    picture[y * kPixelWidth + x] = attribute;
  }
}

inline void PutRing(PixelPicture& picture, int cx, int cy, int radius, std::uint8_t attribute) {
  for (int y = -radius; y <= radius; ++y) {
    for (int x = -radius; x <= radius; ++x) {
      const int d = x * x + y * y;
      if (d >= (radius - 1) * radius + 1 && d <= radius * (radius + 1)) {
        PutPixel(picture, cx + x, cy + y, attribute);
      }
    }
  }
}

inline PixelPicture GraphPicture() {
  PixelPicture picture{};
  for (int x = 0; x < kPixelWidth; ++x) {
    if ((x & 15) < 8) {
      PutPixel(picture, x, 100, 3);  // dashed like the axes
    }
  }
  for (int y = 0; y <= 140; ++y) {
    if ((y & 15) < 8) {
      PutPixel(picture, 40, y, 3);
    }
  }
  int previous = 0;
  for (int x = 0; x < kPixelWidth; ++x) {
    const int y = 70 - static_cast<int>(std::lround(60 * std::sin(x / 45.0)));
    if (x > 0 && (x & 31) == 0) {
      PutRing(picture, x, y + 5, 4, 2);
    }
    for (int fill = std::min(previous, y); x > 0 && fill <= std::max(previous, y); ++fill) {
      PutPixel(picture, x, fill, 1);
    }
    previous = y;
  }
  // Character-like marks in text rows 19 and 20 (pixel rows 152..167).
  std::mt19937 marks(7);
  for (int y = 152; y < 168; ++y) {
    for (int x = 0; x < 38 * 8; ++x) {
      if ((y & 7) != 7 && (x & 7) != 7 && marks() % 3 == 0) {
        PutPixel(picture, x, y, 3);
      }
    }
  }
  return picture;
}

inline PixelPicture NoisePicture() {
  PixelPicture picture{};
  std::mt19937 noise(11);
  for (auto& pixel : picture) {
    pixel = static_cast<std::uint8_t>(noise() & 3);
  }
  return picture;
}

}  // namespace polyreg::testing

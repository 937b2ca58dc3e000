// The screen as a picture (platform/png_file.h writes pictures as PNG files).
#pragma once

#include <vector>

#include "platform/colours.h"
#include "platform/virtual_display.h"

namespace polyreg {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // row-major, top row first

  Rgb At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * width + x];
  }
  friend bool operator==(const Image&, const Image&) = default;
};

// What the screen shows, without the cursor. Graphics mode: 320x200 pixels,
// each in the palette colour of its attribute. Text mode: each cell 8 pixels
// wide and 16 high (the 8x16 glyphs), in its foreground and background colours;
// blinking text shows steady.
Image RenderScreen(const VirtualDisplay& display);

}  // namespace polyreg

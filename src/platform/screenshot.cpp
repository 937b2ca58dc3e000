#include "platform/screenshot.h"

#include <vector>

#include "platform/font.h"

namespace polyreg {
namespace {

constexpr int kTextCellWidth = 8;
constexpr int kTextCellHeight = 16;

Image RenderGraphics(const VirtualDisplay& display) {
  Image image{kPixelWidth, kPixelHeight, {}};
  image.pixels.reserve(kPixelWidth * kPixelHeight);
  for (int y = 0; y < kPixelHeight; ++y) {
    for (int x = 0; x < kPixelWidth; ++x) {
      // Pixels are appended, so y must stay the outer loop to give row-major order.
      image.pixels.push_back(kStandardColours[display.palette[PixelAt(display, x, y)] & 15]);
    }
  }
  return image;
}

Image RenderText(const VirtualDisplay& display) {
  Image image{display.columns * kTextCellWidth, kTextRows * kTextCellHeight, {}};
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < display.columns; ++column) {
      const Cell cell = CellAt(display, row, column);
      const Rgb ink = kStandardColours[cell.attribute & 15];
      // Only three bits choose the background: attribute 0x9F gives ink 15 and paper 1.
      const Rgb paper = kStandardColours[(cell.attribute >> 4) & 7];
      const std::array<std::uint8_t, kTextCellHeight>& glyph = Glyph8x16(cell.code);
      for (int y = 0; y < kTextCellHeight; ++y) {
        for (int x = 0; x < kTextCellWidth; ++x) {
          // The highest bit of a glyph row is its leftmost pixel, so x = 0 shifts by 7.
          const bool set = ((glyph[y] >> (kTextCellWidth - 1 - x)) & 1) != 0;
          // With 80 columns the image is 640 wide: row 1, column 2, y 3, x 4 lands at 19 * 640 +
          // 20 = 12180.
          const std::size_t at = static_cast<std::size_t>(row * kTextCellHeight + y) * image.width +
                                 column * kTextCellWidth + x;
          image.pixels[at] = set ? ink : paper;
        }
      }
    }
  }
  return image;
}

}  // namespace

Image RenderScreen(const VirtualDisplay& display) {
  return display.mode == DisplayMode::Graphics ? RenderGraphics(display) : RenderText(display);
}

}  // namespace polyreg

/*
 * Draws the virtual display into an RGB image and packs such an image as a PNG. RenderScreen picks
 * the graphics or text renderer by display mode; WritePng encodes first and touches the file only
 * when that gave bytes. An empty string is how EncodePng reports failure.
 */
#include "platform/screenshot.h"

#include <png.h>

#include <vector>

#include "platform/file_output.h"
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

std::string EncodePng(const Image& image) {
  // libpng reads as many pixels as width and height promise, so the vector must hold exactly that
  // many.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
    return {};
  }
  std::vector<png_byte> bytes;
  bytes.reserve(image.pixels.size() * 3);
  for (const Rgb& p : image.pixels) {
    bytes.insert(bytes.end(), {p.red, p.green, p.blue});
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  std::string encoded;
  // With no buffer this call only works out the size; the second one writes.
  if (png_image_write_to_memory(&png, nullptr, &size, 0, bytes.data(), 0, nullptr) != 0) {
    encoded.resize(size);
    if (png_image_write_to_memory(&png, encoded.data(), &size, 0, bytes.data(), 0, nullptr) == 0) {
      size = 0;
    }
    encoded.resize(size);
  }
  png_image_free(&png);
  return encoded;
}

std::optional<std::string> WritePng(const Image& image, const std::string& path) {
  const std::string encoded = EncodePng(image);
  if (encoded.empty()) {
    return "the picture cannot be encoded";
  }
  return WriteWholeFile(path, encoded);
}

}  // namespace polyreg

#include "platform/screenshot.h"

#include <zlib.h>

#include <cstdint>
#include <string_view>

#include "platform/file_output.h"
#include "platform/font.h"

namespace polyreg {
namespace {

constexpr int kTextCellWidth = 8;
constexpr int kTextCellHeight = 16;

void AppendBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<char>((value >> shift) & 0xFF));
  }
}

// A PNG chunk: the data's length, the type, the data, and the CRC-32 of the
// type and the data.
void AppendChunk(std::string& png, std::string_view type, std::string_view data) {
  AppendBigEndian(png, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = png.size();
  png.append(type);
  png.append(data);
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(png.data() + typeAt),
                          static_cast<uInt>(type.size() + data.size()));
  AppendBigEndian(png, static_cast<std::uint32_t>(crc));
}

Image RenderGraphics(const VirtualDisplay& display) {
  Image image{kPixelWidth, kPixelHeight, {}};
  image.pixels.reserve(kPixelWidth * kPixelHeight);
  for (int y = 0; y < kPixelHeight; ++y) {
    for (int x = 0; x < kPixelWidth; ++x) {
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
      const Rgb paper = kStandardColours[(cell.attribute >> 4) & 7];
      const std::array<std::uint8_t, kTextCellHeight>& glyph = Glyph8x16(cell.code);
      for (int y = 0; y < kTextCellHeight; ++y) {
        for (int x = 0; x < kTextCellWidth; ++x) {
          const bool set = ((glyph[y] >> (kTextCellWidth - 1 - x)) & 1) != 0;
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
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
    return {};
  }
  // Each row of 8-bit RGB pixels after its filter type 0 (none), compressed
  // whole into one IDAT chunk.
  std::string rows;
  rows.reserve(image.pixels.size() * 3 + image.height);
  for (std::size_t at = 0; at < image.pixels.size(); ++at) {
    if (at % image.width == 0) {
      rows.push_back('\0');
    }
    const Rgb& p = image.pixels[at];
    rows.append({static_cast<char>(p.red), static_cast<char>(p.green), static_cast<char>(p.blue)});
  }
  uLongf size = compressBound(static_cast<uLong>(rows.size()));
  std::string compressed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &size,
                reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK) {
    return {};
  }
  compressed.resize(size);
  std::string header;
  AppendBigEndian(header, static_cast<std::uint32_t>(image.width));
  AppendBigEndian(header, static_cast<std::uint32_t>(image.height));
  // 8 bits a sample, RGB; deflate, filter method 0, no interlace.
  header.append({8, 2, 0, 0, 0});
  std::string png = "\x89PNG\r\n\x1a\n";
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "IDAT", compressed);
  AppendChunk(png, "IEND", "");
  return png;
}

std::optional<std::string> WritePng(const Image& image, const std::string& path) {
  const std::string encoded = EncodePng(image);
  if (encoded.empty()) {
    return "the picture cannot be encoded";
  }
  return WriteWholeFile(path, encoded);
}

}  // namespace polyreg

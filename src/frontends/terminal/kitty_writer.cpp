/*
 * Builds the escape strings that send, place, rewrite and delete an image. Pixel data passes
 * through one pipeline: attributes become RGB bytes through the palette, zlib packs them, base64
 * makes them printable, and the text is cut into chunks, each wrapped as a command. Nothing is
 * remembered between calls, so the caller keeps the order: transmit, place, then update or delete.
 */
#include "frontends/terminal/kitty_writer.h"

#include <zlib.h>

#include <cassert>
#include <string_view>
#include <vector>

namespace polyreg {
namespace {

// Being a multiple of 4, it cuts only between whole base64 groups, so padding can appear only in
// the last chunk.
constexpr std::size_t kChunkSize = 4096;  // base64 bytes per command, a multiple of 4

// Rows are packed without gaps, three bytes per pixel. The rectangle must lie inside the picture,
// as the index is not checked here.
std::vector<std::uint8_t> RgbRectangle(const PixelPicture& pixels, const PicturePalette& palette,
                                       int x, int y, int width, int height) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(static_cast<std::size_t>(width) * height * 3);
  for (int row = y; row < y + height; ++row) {
    for (int column = x; column < x + width; ++column) {
      const Rgb colour = AttributeColour(palette, pixels[row * kPixelWidth + column]);
      rgb.insert(rgb.end(), {colour.red, colour.green, colour.blue});
    }
  }
  return rgb;
}

std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& data) {
  // size goes in as the buffer's capacity and comes back as the compressed length, so the buffer
  // is cut down to it afterwards.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::vector<std::uint8_t> out(size);
  const int status = compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()),
                               Z_BEST_COMPRESSION);
  assert(status == Z_OK && "zlib cannot fail on a buffer of compressBound size");
  (void)status;
  out.resize(size);
  return out;
}

std::string Base64(const std::vector<std::uint8_t>& data) {
  static constexpr std::string_view kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < data.size(); i += 3) {
    const std::size_t left = data.size() - i;
    // Three bytes form a 24-bit group, read as four 6-bit digits from the top. Missing bytes count
    // as zero and their digits become '='. The single byte 0x4D gives digits 19 and 16, so "TQ==".
    const std::uint32_t group =
        data[i] << 16 | (left > 1 ? data[i + 1] << 8 : 0) | (left > 2 ? data[i + 2] : 0);
    out.push_back(kDigits[group >> 18 & 63]);
    out.push_back(kDigits[group >> 12 & 63]);
    out.push_back(left > 1 ? kDigits[group >> 6 & 63] : '=');
    out.push_back(left > 2 ? kDigits[group & 63] : '=');
  }
  return out;
}

void AppendCommand(std::string& out, std::string_view keys, std::string_view payload) {
  out += "\x1b_G";
  out += keys;
  // A command without data, such as a placement or deletion, also leaves out the semicolon.
  if (!payload.empty()) {
    out.push_back(';');
    out += payload;
  }
  out += "\x1b\\";
}

// The first chunk carries all the keys, the others only m and q.
std::string ChunkedCommand(const std::string& keys, const std::string& payload) {
  std::string out;
  // Testing start == 0 yields one command even for an empty payload. A payload of 10000 bytes
  // gives chunks of 4096, 4096 and 1808, marked m=1, m=1 and m=0; the last mark tells the terminal
  // the data is complete.
  for (std::size_t start = 0; start < payload.size() || start == 0; start += kChunkSize) {
    const bool more = start + kChunkSize < payload.size();
    const std::string chunkKeys =
        (start == 0 ? keys + "," : std::string("q=2,")) + (more ? "m=1" : "m=0");
    AppendCommand(out, chunkKeys, std::string_view(payload).substr(start, kChunkSize));
  }
  return out;
}

std::string RgbPayload(const PixelPicture& pixels, const PicturePalette& palette, int x, int y,
                       int width, int height) {
  return Base64(Compress(RgbRectangle(pixels, palette, x, y, width, height)));
}

}  // namespace

std::string KittyTransmit(const PixelPicture& pixels, const PicturePalette& palette,
                          std::uint32_t imageId) {
  // Raw RGB carries no dimensions, so s and v must match the pixels sent.
  const std::string keys = "a=t,i=" + std::to_string(imageId) +
                           ",f=24,s=" + std::to_string(kPixelWidth) +
                           ",v=" + std::to_string(kPixelHeight) + ",o=z,q=2";
  return ChunkedCommand(keys, RgbPayload(pixels, palette, 0, 0, kPixelWidth, kPixelHeight));
}

std::string KittyPlace(std::uint32_t imageId, int columns, int rows) {
  assert(columns > 0 && rows > 0);
  std::string out;
  // p=1: one placement per image, moved rather than duplicated; C=1: the
  // cursor does not move.
  AppendCommand(out,
                "a=p,i=" + std::to_string(imageId) + ",p=1,C=1,c=" + std::to_string(columns) +
                    ",r=" + std::to_string(rows) + ",q=2",
                {});
  return out;
}

std::string KittyUpdateRectangle(const PixelPicture& pixels, const PicturePalette& palette,
                                 std::uint32_t imageId, int x, int y, int width, int height) {
  // RgbRectangle() relies on these bounds to stay within the pixel array.
  assert(x >= 0 && y >= 0 && width > 0 && height > 0 && x + width <= kPixelWidth &&
         y + height <= kPixelHeight);
  // Frame 1 is the image itself; X=1 replaces the pixels instead of blending.
  const std::string keys = "a=f,r=1,i=" + std::to_string(imageId) + ",x=" + std::to_string(x) +
                           ",y=" + std::to_string(y) + ",s=" + std::to_string(width) +
                           ",v=" + std::to_string(height) + ",X=1,f=24,o=z,q=2";
  return ChunkedCommand(keys, RgbPayload(pixels, palette, x, y, width, height));
}

std::string KittyDelete(std::uint32_t imageId) {
  std::string out;
  AppendCommand(out, "a=d,d=I,i=" + std::to_string(imageId) + ",q=2", {});
  return out;
}

}  // namespace polyreg

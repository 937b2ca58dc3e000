/*
 * Encodes rows of 32-bit pixels as a PNG in a string. EncodeRgbPixels owns the string, the row
 * buffer and libpng's structures, while Encode makes the libpng calls that may jump out on an
 * error. Each row is repacked by ToRgb into the one shared buffer, and libpng passes the
 * compressed bytes to AppendBytes.
 */
#include "plot/plot_png.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace polyreg {
namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}

void FlushNothing(png_structp) {}

// The shifts work on the pixel's value, so the machine's byte order does not matter: 0x00336699
// gives the bytes 0x33, 0x66, 0x99. The top byte is dropped.
void ToRgb(const std::uint8_t* pixels, int width, png_byte* row) {
  for (int x = 0; x < width; ++x) {
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, pixels + 4 * x, sizeof pixel);
    row[3 * x] = static_cast<png_byte>(pixel >> 16);
    row[3 * x + 1] = static_cast<png_byte>(pixel >> 8);
    row[3 * x + 2] = static_cast<png_byte>(pixel);
  }
}

// libpng reports errors by longjmp: everything this function keeps across the
// setjmp is owned by the caller.
bool Encode(png_structp png, png_infop info, const std::uint8_t* pixels, int width, int height,
            int stride, png_byte* row) {
  // A libpng error in any call below lands here a second time with a nonzero value. The jump runs
  // no destructors, so no object that needs one may be created in this function.
  if (setjmp(png_jmpbuf(png)) != 0) {
    return false;
  }
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Without a filter libpng skips the work of predicting bytes from their neighbours.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, Z_BEST_SPEED);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    ToRgb(pixels + static_cast<std::ptrdiff_t>(y) * stride, width, row);
    png_write_row(png, row);
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

std::optional<std::string> EncodeRgbPixels(const std::uint8_t* pixels, int width, int height,
                                           int stride) {
  std::string bytes;
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool encoded = false;
  if (info != nullptr) {
    png_set_write_fn(png, &bytes, AppendBytes, FlushNothing);
    encoded = Encode(png, info, pixels, width, height, stride, row.data());
  }
  // Reached on success and failure alike; libpng accepts null structures here, so a failed
  // creation needs no case of its own.
  png_destroy_write_struct(&png, &info);
  if (!encoded) {
    return std::nullopt;
  }
  return bytes;
}

}  // namespace polyreg

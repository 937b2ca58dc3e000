#include "platform/png_file.h"

#include <png.h>

#include <vector>

#include "platform/file_output.h"

namespace polyreg {

std::string EncodePng(const Image& image) {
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

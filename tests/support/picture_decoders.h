// Independent decoders of what the pixel protocols send, for the tests: sixel
// through libsixel's sixel2png, and a model of a kitty graphics terminal that
// keeps the image, its placement and its frame edits.
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace polyreg::testing {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes a pixel, row by row
};

// A PNG file's pixels; none (and a test failure) if it cannot be read.
inline std::optional<RgbImage> ReadPng(const std::filesystem::path& file) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, file.string().c_str())) {
    ADD_FAILURE() << "unreadable PNG: " << png.message;
    return std::nullopt;
  }
  png.format = PNG_FORMAT_RGB;
  RgbImage image{static_cast<int>(png.width), static_cast<int>(png.height),
                 std::vector<std::uint8_t>(PNG_IMAGE_SIZE(png))};
  if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
    ADD_FAILURE() << "unreadable PNG: " << png.message;
    return std::nullopt;
  }
  return image;
}

// Decodes a sixel sequence with sixel2png; none (and a test failure) if it
// cannot.
inline std::optional<RgbImage> DecodeSixel(const std::string& sixel, const std::string& name) {
  // Named after the process too: tests run in parallel in several processes.
  const std::filesystem::path directory = ::testing::TempDir();
  const std::string stem = name + "-" + std::to_string(getpid());
  const std::filesystem::path input = directory / (stem + ".six");
  const std::filesystem::path output = directory / (stem + ".png");
  std::ofstream(input, std::ios::binary) << sixel;
  std::filesystem::remove(output);
  const std::string command = "sixel2png -i '" + input.string() + "' -o '" + output.string() + "'";
  if (std::system(command.c_str()) != 0) {
    ADD_FAILURE() << "failed: " << command;
    return std::nullopt;
  }
  std::optional<RgbImage> image = ReadPng(output);
  std::filesystem::remove(input);
  std::filesystem::remove(output);
  return image;
}

// The sixel images in a terminal write, each with the row of the cursor move
// (CSI row H, from 0) just before it.
struct PlacedSixel {
  int row = -1;
  std::string sixel;
};

inline std::vector<PlacedSixel> SixelImages(std::string_view bytes) {
  std::vector<PlacedSixel> images;
  int row = -1;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (bytes.substr(at, 2) == "\x1b[") {
      const std::size_t end = bytes.find_first_not_of("0123456789;", at + 2);
      if (end != std::string_view::npos && bytes[end] == 'H') {
        const std::string_view parameters = bytes.substr(at + 2, end - at - 2);
        row = parameters.empty() ? 0 : std::atoi(std::string(parameters).c_str()) - 1;
      }
    } else if (bytes.substr(at, 2) == "\x1bP") {
      const std::size_t end = bytes.find("\x1b\\", at);
      images.push_back({row, std::string(bytes.substr(at, end + 2 - at))});
      at = end + 1;
    }
  }
  return images;
}

inline std::vector<std::uint8_t> DecodeBase64(std::string_view text) {
  const std::string_view digits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> out;
  std::uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    if (c == '=') {
      break;
    }
    const std::size_t value = digits.find(c);
    EXPECT_NE(value, std::string_view::npos) << "not base64: " << c;
    bits = bits << 6 | static_cast<std::uint32_t>(value & 63);
    if ((count += 6) >= 8) {
      count -= 8;
      out.push_back(static_cast<std::uint8_t>(bits >> count));
    }
  }
  return out;
}

inline std::vector<std::uint8_t> Inflate(const std::vector<std::uint8_t>& compressed,
                                         std::size_t size) {
  std::vector<std::uint8_t> data(size);
  uLongf length = static_cast<uLongf>(size);
  EXPECT_EQ(uncompress(data.data(), &length, compressed.data(), compressed.size()), Z_OK);
  EXPECT_EQ(length, size);
  return data;
}

// A kitty graphics terminal reduced to one image: transmissions (a=t, 24-bit
// zlib RGB, chunked), the placement (a=p), frame edits of the shown image
// (a=f) and deletion (a=d); other bytes are ignored.
class KittyModel {
 public:
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  bool placed = false;
  int columns = 0;
  int rows = 0;
  int transmissions = 0;
  int edits = 0;
  int deletions = 0;
  // The top pixel row of every edit.
  std::vector<int> editTops;

  void Apply(std::string_view bytes) {
    for (std::size_t at = bytes.find("\x1b_G"); at != std::string_view::npos;
         at = bytes.find("\x1b_G", at)) {
      const std::size_t end = bytes.find("\x1b\\", at);
      const std::string_view body = bytes.substr(at + 3, end - at - 3);
      at = end + 2;
      const std::size_t semicolon = body.find(';');
      const auto keys = Keys(body.substr(0, semicolon));
      payload_ += semicolon == std::string_view::npos ? "" : body.substr(semicolon + 1);
      if (first_.empty()) {
        first_ = keys;
      }
      if (Value(keys, "m") == 1) {
        continue;
      }
      Run(first_, DecodeBase64(payload_));
      first_.clear();
      payload_.clear();
    }
  }

 private:
  using KeyMap = std::map<std::string, std::string>;

  static KeyMap Keys(std::string_view text) {
    KeyMap keys;
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t comma = std::min(text.find(',', start), text.size());
      const std::string_view pair = text.substr(start, comma - start);
      const std::size_t equals = pair.find('=');
      keys[std::string(pair.substr(0, equals))] = std::string(pair.substr(equals + 1));
      start = comma + 1;
    }
    return keys;
  }

  static int Value(const KeyMap& keys, const std::string& key) {
    const auto found = keys.find(key);
    return found == keys.end() ? 0 : std::atoi(found->second.c_str());
  }

  void Run(const KeyMap& keys, const std::vector<std::uint8_t>& compressed) {
    const std::string action = keys.count("a") != 0 ? keys.at("a") : "t";
    if (action == "q") {
      return;  // the probe's query
    }
    EXPECT_EQ(keys.count("q") != 0 ? keys.at("q") : "", "2") << "every command is quiet";
    if (action == "t") {
      ++transmissions;
      width = Value(keys, "s");
      height = Value(keys, "v");
      rgb = Inflate(compressed, static_cast<std::size_t>(width) * height * 3);
      placed = false;  // a new image under the same number loses its placement
    } else if (action == "p") {
      placed = true;
      columns = Value(keys, "c");
      rows = Value(keys, "r");
    } else if (action == "f") {
      ++edits;
      Edit(Value(keys, "x"), Value(keys, "y"), Value(keys, "s"), Value(keys, "v"), compressed);
    } else if (action == "d") {
      ++deletions;
      placed = false;
      rgb.clear();
    }
  }

  void Edit(int x, int y, int w, int h, const std::vector<std::uint8_t>& compressed) {
    ASSERT_TRUE(placed) << "an edit of an image not shown";
    ASSERT_LE(x + w, width);
    ASSERT_LE(y + h, height);
    editTops.push_back(y);
    const std::vector<std::uint8_t> data = Inflate(compressed, static_cast<std::size_t>(w) * h * 3);
    for (int row = 0; row < h; ++row) {
      std::copy_n(&data[static_cast<std::size_t>(row) * w * 3], w * 3,
                  &rgb[(static_cast<std::size_t>(y + row) * width + x) * 3]);
    }
  }

  KeyMap first_;
  std::string payload_;
};

}  // namespace polyreg::testing

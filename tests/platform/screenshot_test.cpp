#include <gtest/gtest.h>

#include <cstdio>

#include "console/text_screen.h"
#include "platform/png_file.h"
#include "services/screen.h"
#include "support/golden_image.h"
#include "support/png_reader.h"
#include "support/test_machine.h"

namespace polyreg {
namespace {

using testing::ExpectMatchesReference;
using testing::TestMachine;

// All 256 codes, 16 to a row, in the colours given.
void WriteCodeChart(VirtualDisplay& display, std::uint8_t attribute) {
  for (int code = 0; code < 256; ++code) {
    WriteCell(display, 1 + code / 16, 1 + code % 16, static_cast<std::uint8_t>(code), attribute);
  }
}

TEST(Screenshot, GraphicsScreenInPaletteColours) {
  TestMachine test;
  SetScreenMode(test.services, 1);
  VirtualDisplay& display = test.machine.display;
  SetPixel(display, 0, 0, 1);
  SetPixel(display, 319, 0, 2);
  SetPixel(display, 319, 199, 3);
  display.palette = {1, 13, 11, 14};
  const Image image = RenderScreen(display);
  ASSERT_EQ(std::make_pair(image.width, image.height), std::make_pair(320, 200));
  EXPECT_EQ(image.At(0, 0), (Rgb{0xFF, 0x55, 0xFF}));
  EXPECT_EQ(image.At(319, 0), (Rgb{0x55, 0xFF, 0xFF}));
  EXPECT_EQ(image.At(319, 199), (Rgb{0xFF, 0xFF, 0x55}));
  EXPECT_EQ(image.At(1, 0), (Rgb{0x00, 0x00, 0xAA}));
}

TEST(Screenshot, TextScreenInCellColours) {
  TestMachine test;
  VirtualDisplay& display = test.machine.display;
  WriteCell(display, 0, 0, 0xDB, 0x1E);  // full block, yellow on blue
  WriteCell(display, 0, 1, ' ', 0xC7);   // blinking grey on red shows steady red
  const Image image = RenderScreen(display);
  ASSERT_EQ(std::make_pair(image.width, image.height), std::make_pair(640, 400));
  EXPECT_EQ(image.At(0, 0), (Rgb{0xFF, 0xFF, 0x55}));
  EXPECT_EQ(image.At(7, 15), (Rgb{0xFF, 0xFF, 0x55}));
  EXPECT_EQ(image.At(8, 0), (Rgb{0xAA, 0x00, 0x00}));
  EXPECT_EQ(image.At(639, 399), (Rgb{0x00, 0x00, 0x00}));
}

TEST(Screenshot, PngRoundTrip) {
  Image image{3, 2, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}}};
  const std::string path = ::testing::TempDir() + "polyreg_roundtrip.png";
  ASSERT_EQ(WritePng(image, path), std::nullopt);
  EXPECT_EQ(ReadPng(path), image);
  std::remove(path.c_str());
  EXPECT_FALSE(ReadPng(path));
  EXPECT_EQ(WritePng(image, "/nonexistent-directory/x.png"), "No such file or directory");
}

// Pictures of every size the program writes and an odd one, with many colours,
// read back by libpng (which checks every chunk's CRC); a picture without
// pixels, or with fewer than its size, is not written.
TEST(Screenshot, PngEncodingReadBackByLibpng) {
  const std::string path = ::testing::TempDir() + "polyreg_encoding.png";
  for (const auto& [width, height] : {std::pair{320, 200}, {640, 400}, {320, 400}, {257, 3}}) {
    Image image{width, height, {}};
    for (int i = 0; i < width * height; ++i) {
      image.pixels.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i / 7),
                              static_cast<std::uint8_t>(i * 13 / height)});
    }
    ASSERT_EQ(WritePng(image, path), std::nullopt);
    EXPECT_EQ(ReadPng(path), image) << width << "x" << height;
  }
  std::remove(path.c_str());
  EXPECT_EQ(EncodePng(Image{0, 0, {}}), "");
  EXPECT_EQ(EncodePng(Image{2, 2, {{1, 2, 3}}}), "");
  EXPECT_EQ(WritePng(Image{2, 2, {{1, 2, 3}}}, path), "the picture cannot be encoded");
}

// The glyph tables as the user sees them: every code on the graphics screen
// (8x8) and on the 40-column text screen (8x16).
TEST(Screenshot, CodeCharts) {
  TestMachine test;
  SetScreenMode(test.services, 1);
  WriteCodeChart(test.machine.display, 3);
  ExpectMatchesReference(RenderScreen(test.machine.display), "code_chart_8x8");
  SetScreenMode(test.services, 0);
  WriteCodeChart(test.machine.display, 0x1F);
  ExpectMatchesReference(RenderScreen(test.machine.display), "code_chart_8x16");
}

}  // namespace
}  // namespace polyreg

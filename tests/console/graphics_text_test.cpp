// Text on the graphics screen: glyphs drawn into the cells' pixels, scrolling
// that moves pixel rows inside the text viewport only.
#include <gtest/gtest.h>

#include "console/print.h"
#include "console/text_screen.h"
#include "platform/font.h"
#include "services/screen.h"
#include "support/test_machine.h"

namespace polyreg {
namespace {

using testing::TestMachine;

// The 8x8 glyph of a code as digits: `ink` where it is set, 0 elsewhere.
std::string GlyphArt(std::uint8_t code, char ink) {
  std::string art;
  for (const std::uint8_t row : Glyph8x8(code)) {
    for (int x = 7; x >= 0; --x) {
      art.push_back(((row >> x) & 1) != 0 ? ink : '0');
    }
    art.push_back('\n');
  }
  return art;
}

TEST(GraphicsText, CharactersDrawTheirGlyphsInAttribute3) {
  TestMachine test;
  SetScreenMode(test.services, 1);
  VirtualDisplay& display = test.machine.display;
  FillPixels(display, 2);  // the glyph's block replaces whatever was there
  PutChar(test.services, 'A');
  PutChar(test.services, 0xDB);  // full block
  EXPECT_EQ(DumpPixels(display, 0, 0, 7, 7), GlyphArt('A', '3'));
  EXPECT_EQ(DumpPixels(display, 8, 0, 15, 7), GlyphArt(0xDB, '3'));
  EXPECT_EQ(DumpPixels(display, 8, 0, 15, 0), "33333333\n");
  EXPECT_EQ(PixelAt(display, 16, 0), 2);
  EXPECT_EQ(PixelAt(display, 0, 8), 2);
  // A cell drawn straight into the display takes the attribute's low two bits.
  WriteCell(display, 1, 3, 'A', 0x0D);
  EXPECT_EQ(DumpPixels(display, 24, 8, 31, 15), GlyphArt('A', '1'));
}

TEST(GraphicsText, ScrollingMovesPixelRowsOfTheViewportOnly) {
  TestMachine test;
  Services& services = test.services;
  SetScreenMode(services, 1);
  VirtualDisplay& display = test.machine.display;
  SetPixel(display, 100, 8 * 19 - 1, 1);  // just above row 20
  SetPixel(display, 100, 8 * 23, 1);      // row 24, below the viewport
  SetTextViewport(services, 20, 23);
  PrintItem(services, "X", PrintSeparator::LineEnd);
  for (int i = 0; i < 3; ++i) {
    PrintItem(services, "", PrintSeparator::LineEnd);
  }
  // "X" went from row 20 to the top and out; row 23 is blank again.
  EXPECT_EQ(DumpPixels(display, 0, 8 * 19, 7, 8 * 19 + 7), GlyphArt(' ', '3'));
  PrintItem(services, "", PrintSeparator::LineEnd);
  EXPECT_EQ(test.Rows(20, 23), "20|\n  |00*40\n21|\n  |00*40\n22|\n  |00*40\n23|\n  |00*40\n");
  EXPECT_EQ(PixelAt(display, 100, 8 * 19 - 1), 1);
  EXPECT_EQ(PixelAt(display, 100, 8 * 23), 1);
}

TEST(GraphicsText, ScrolledGlyphMovesUpOneCell) {
  TestMachine test;
  Services& services = test.services;
  SetScreenMode(services, 1);
  SetTextViewport(services, 20, 23);
  PrintItem(services, "", PrintSeparator::LineEnd);
  PrintItem(services, "", PrintSeparator::LineEnd);
  PrintItem(services, "", PrintSeparator::LineEnd);
  PrintItem(services, "7", PrintSeparator::LineEnd);  // on row 23, then scrolled to 22
  EXPECT_EQ(DumpPixels(test.machine.display, 0, 8 * 21, 7, 8 * 21 + 7), GlyphArt('7', '3'));
  EXPECT_EQ(DumpPixels(test.machine.display, 0, 8 * 22, 7, 8 * 22 + 7), GlyphArt(' ', '3'));
}

}  // namespace
}  // namespace polyreg

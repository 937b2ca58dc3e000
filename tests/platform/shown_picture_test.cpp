// The picture a screen of pixels shows: the screenshot's, with the blink of
// the cursor and of blinking text applied.
#include "platform/shown_picture.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/colours.h"
#include "platform/screenshot.h"

namespace polyreg {
namespace {

std::uint32_t Packed(const Rgb& rgb) {
  return 0xFF000000u | rgb.red << 16 | rgb.green << 8 | rgb.blue;
}

// One letter per pixel row of a text cell: the colour number (hex) when the
// whole row of the cell has that colour, '*' for a row of glyph pixels.
std::string CellRows(const ShownPicture& picture, int row, int column) {
  std::string rows;
  for (int y = 0; y < 16; ++y) {
    const std::uint32_t first = picture.At(column * 8, row * 16 + y);
    bool uniform = true;
    for (int x = 1; x < 8; ++x) {
      uniform = uniform && picture.At(column * 8 + x, row * 16 + y) == first;
    }
    char letter = '*';
    for (int colour = 0; uniform && colour < 16; ++colour) {
      if (Argb(static_cast<std::uint8_t>(colour)) == first) {
        letter = "0123456789ABCDEF"[colour];
      }
    }
    rows.push_back(letter);
  }
  return rows;
}

VirtualDisplay TextDisplay(int columns) {
  VirtualDisplay display;
  SelectDisplayMode(display, DisplayMode::Text, columns);
  WriteCell(display, 0, 0, 'A', 0x1F);   // white on blue
  WriteCell(display, 0, 1, 'B', 0x9E);   // blinking yellow on blue
  WriteCell(display, 0, 2, ' ', 0x9E);   // a blinking blank
  WriteCell(display, 1, 0, 0xDB, 0x74);  // a full block, red on grey
  return display;
}

TEST(ShownPicture, TextIsTheScreenshotWhileEverythingShows) {
  for (const int columns : {40, 80}) {
    const VirtualDisplay display = TextDisplay(columns);
    const ShownPicture picture = PaintPicture(display, {true, true});
    const Image screen = RenderScreen(display);
    ASSERT_EQ(picture.width, columns * 8);
    ASSERT_EQ(picture.height, 400);
    ASSERT_EQ(screen.width, picture.width);
    ASSERT_EQ(screen.height, picture.height);
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        ASSERT_EQ(picture.At(x, y), Packed(screen.At(x, y))) << x << "," << y;
      }
    }
  }
}

TEST(ShownPicture, BlinkingTextShowsOnlyItsBackgroundWhileHidden) {
  const VirtualDisplay display = TextDisplay(80);
  const ShownPicture shown = PaintPicture(display, {true, true});
  const ShownPicture hidden = PaintPicture(display, {true, false});
  EXPECT_NE(CellRows(shown, 0, 1), "1111111111111111");
  EXPECT_EQ(CellRows(hidden, 0, 1), "1111111111111111");
  EXPECT_EQ(CellRows(hidden, 0, 2), "1111111111111111");
  EXPECT_EQ(CellRows(hidden, 0, 0), CellRows(shown, 0, 0));  // steady text stays
  EXPECT_EQ(CellRows(hidden, 1, 0), "4444444444444444");
}

TEST(ShownPicture, TextCursorShapesInTheCellsForegroundColour) {
  VirtualDisplay display = TextDisplay(80);
  WriteCell(display, 3, 5, ' ', 0x1E);  // yellow on blue
  display.cursor = {3, 5, true, CursorShape::Underline};
  EXPECT_EQ(CellRows(PaintPicture(display, {true, true}), 3, 5), "11111111111111EE");
  EXPECT_EQ(CellRows(PaintPicture(display, {false, true}), 3, 5), "1111111111111111");
  display.cursor.shape = CursorShape::LowerHalf;
  EXPECT_EQ(CellRows(PaintPicture(display, {true, true}), 3, 5), "11111111EEEEEEEE");
  display.cursor.visible = false;
  EXPECT_EQ(CellRows(PaintPicture(display, {true, true}), 3, 5), "1111111111111111");
  // On the glyph's cell the cursor covers the bottom rows in the glyph's colour.
  display.cursor = {0, 0, true, CursorShape::LowerHalf};
  EXPECT_EQ(CellRows(PaintPicture(display, {true, true}), 0, 0).substr(8), "FFFFFFFF");
}

TEST(ShownPicture, OnlyATextScreenWithACursorOrBlinkingCellsBlinks) {
  VirtualDisplay display;
  SelectDisplayMode(display, DisplayMode::Text, 80);
  EXPECT_FALSE(Blinks(display));
  display.cursor.visible = true;
  EXPECT_TRUE(Blinks(display));
  display.cursor.visible = false;
  WriteCell(display, 24, 79, 'x', 0x87);
  EXPECT_TRUE(Blinks(display));
  SelectDisplayMode(display, DisplayMode::Graphics, 40);
  display.cursor.visible = true;
  EXPECT_FALSE(Blinks(display));  // the graphics cursor is a steady inverted cell

  EXPECT_EQ(BlinkPhaseAt(std::chrono::milliseconds{0}), (BlinkPhase{true, true}));
  EXPECT_EQ(BlinkPhaseAt(kCursorBlinkStep), (BlinkPhase{false, true}));
  EXPECT_EQ(BlinkPhaseAt(2 * kCursorBlinkStep), (BlinkPhase{true, false}));
  EXPECT_EQ(UntilBlinkChange(kCursorBlinkStep + std::chrono::milliseconds{33}),
            kCursorBlinkStep - std::chrono::milliseconds{33});
}

TEST(ShownPicture, GraphicsInThePaletteColoursWithTheGraphicsCursor) {
  VirtualDisplay display;
  SelectDisplayMode(display, DisplayMode::Graphics, 40);
  display.palette = {1, 11, 13, 15};
  SetPixel(display, 100, 100, 1);
  SetPixel(display, 319, 199, 2);
  SetPixel(display, 0, 199, 3);
  display.cursor = {0, 0, true, CursorShape::Underline};
  const ShownPicture picture = PaintPicture(display, {false, false});
  ASSERT_EQ(picture.width, 320);
  ASSERT_EQ(picture.height, 200);
  EXPECT_EQ(picture.At(50, 50), Argb(1));
  EXPECT_EQ(picture.At(100, 100), Argb(11));
  EXPECT_EQ(picture.At(319, 199), Argb(13));
  EXPECT_EQ(picture.At(0, 199), Argb(15));
  EXPECT_EQ(picture.At(3, 3), Argb(15));  // the cursor inverts attribute 0 to 3
  EXPECT_EQ(picture.At(8, 3), Argb(1));
}

}  // namespace
}  // namespace polyreg

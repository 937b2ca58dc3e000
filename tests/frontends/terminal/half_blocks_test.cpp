#include "frontends/terminal/half_blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "frontends/terminal/ansi_writer.h"
#include "platform/glyphs.h"
#include "support/screen_fixtures.h"
#include "support/test_pictures.h"
#include "support/vterm_screen.h"

namespace polyreg {
namespace {

using testing::kGraphPalette;

// A picture whose top-left corner is drawn as art, one attribute digit per pixel.
PixelPicture PictureFromArt(const std::vector<std::string>& art) {
  PixelPicture picture{};
  for (int y = 0; y < static_cast<int>(art.size()); ++y) {
    for (int x = 0; x < static_cast<int>(art[y].size()); ++x) {
      picture[y * kPixelWidth + x] =
          art[y][x] == '.' ? 0 : static_cast<std::uint8_t>(art[y][x] - '0');
    }
  }
  return picture;
}

// The sub-cells of the first `columns` cells: two lines per cell row (top
// halves, bottom halves), a hex digit per colour number, '.' for black.
std::string DumpSubCells(const std::vector<BlockCell>& cells, int gridColumns, int columns) {
  std::string dump;
  const auto digit = [](std::uint8_t colour) {
    return colour == 0 ? '.' : "0123456789abcdef"[colour];
  };
  for (std::size_t row = 0; row * gridColumns < cells.size(); ++row) {
    for (int half = 0; half < 2; ++half) {
      for (int column = 0; column < columns; ++column) {
        const BlockCell& cell = cells[row * gridColumns + column];
        EXPECT_EQ(cell.code, cell.foreground == cell.background ? ' ' : kUpperHalfBlock);
        dump.push_back(digit(half == 0 ? cell.foreground : cell.background));
      }
      dump.push_back('\n');
    }
  }
  return dump;
}

TEST(HalfBlocks, ThinLinesAndRingsSurviveTheDownsampling) {
  // 4x4 pixels per sub-cell: each line and the ring cover at most a quarter of
  // the sub-cells they touch, and still colour them.
  const PixelPicture picture = PictureFromArt({
      ".....................1..",
      ".....................1..",
      "333333333333333333333133",
      ".....................1..",
      ".....................1..",
      ".......222...........1..",
      "......2...2..........1..",
      ".....2.....2.........1..",
      ".....2.....2.........1..",
      ".....2.....2.........1..",
      "......2...2..........1..",
      ".......222...........1..",
      ".....................1..",
      ".....................1..",
      "..3..................1..",
      ".....................1..",
  });
  const std::vector<BlockCell> cells = DownsampleHalfBlocks(picture, kGraphPalette, 16, 80, 2);
  ASSERT_EQ(cells.size(), 160u);
  EXPECT_EQ(DumpSubCells(cells, 80, 6),
            "eeeeed\n"
            ".bb..d\n"
            ".bb..d\n"
            "e....d\n");
}

TEST(HalfBlocks, LayoutKeepsTheTextRowsUnderThePicture) {
  struct Case {
    int columns, rows;
    bool lastTextRow;
    int pictureRows, textRows;
  };
  const Case cases[] = {
      {80, 25, true, 19, 6},   // 4x8 pixels a cell: the display's own rows
      {80, 50, true, 19, 6},   // taller: proportions kept, blank rows below
      {160, 50, true, 38, 6},  // twice the size
      {80, 24, true, 18, 6},   // squeezed by a row
      {80, 24, false, 19, 5},  // the blank last row left out instead
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    const HalfBlockLayout layout = MakeHalfBlockLayout(c.columns, c.rows, c.lastTextRow);
    EXPECT_EQ(layout.pictureRows, c.pictureRows);
    EXPECT_EQ(layout.textRows, c.textRows);
    EXPECT_EQ(layout.picturePixelRows, 152);
    EXPECT_EQ(layout.firstTextRow, 19);
    EXPECT_EQ(HalfBlockTextCell(layout, 20, 5), (BlockPosition{c.pictureRows + 1, 5}));
    EXPECT_EQ(HalfBlockTextCell(layout, 18, 5), std::nullopt);
  }
}

// A plain rendering of the cells with 24-bit colours, as a terminal gets it.
std::string RenderAnsi(const std::vector<BlockCell>& cells, int columns) {
  std::string out = "\x1b[H\x1b[2J";
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i % columns == 0) {
      out += "\x1b[" + std::to_string(i / columns + 1) + ";1H";
    }
    const Rgb fg = kStandardColours[cells[i].foreground];
    const Rgb bg = kStandardColours[cells[i].background];
    out += "\x1b[38;2;" + std::to_string(fg.red) + ";" + std::to_string(fg.green) + ";" +
           std::to_string(fg.blue) + ";48;2;" + std::to_string(bg.red) + ";" +
           std::to_string(bg.green) + ";" + std::to_string(bg.blue) + "m";
    AppendUtf8(out, GlyphCodePoint(cells[i].code));
  }
  return out;
}

TEST(HalfBlocks, GraphScreenReadsBackFromATerminal) {
  VirtualDisplay display;
  SelectDisplayMode(display, DisplayMode::Graphics, 40);
  display.palette = kGraphPalette;
  for (int x = 0; x < kPixelWidth; x += 2) {
    SetPixel(display, x, 101, 3);
  }
  for (int y = 60; y <= 80; ++y) {
    SetPixel(display, 200, y, 1);
  }
  const std::string& prompt = testing::kGraphPrompt;
  for (int i = 0; i < static_cast<int>(prompt.size()); ++i) {
    WriteCell(display, 19, i, static_cast<std::uint8_t>(prompt[i]), 3);
  }
  WriteCell(display, 20, 0, 0xB0, 2);  // a glyph beyond ASCII

  const HalfBlockLayout layout = MakeHalfBlockLayout(80, 25);
  const std::vector<BlockCell> cells = RenderHalfBlockScreen(display, layout);
  ASSERT_EQ(cells.size(), 80u * 25u);
  testing::VtermScreen terminal;
  terminal.Write(RenderAnsi(cells, 80));

  // Every cell reads back as its glyph (one column wide: a wider one would
  // shift the row's text) in its two colours.
  for (int row = 0; row < 25; ++row) {
    std::string text;
    for (int column = 0; column < 80; ++column) {
      const BlockCell& want = cells[row * 80 + column];
      AppendUtf8(text, GlyphCodePoint(want.code));
      ASSERT_EQ(terminal.Colours(row + 1, column + 1),
                std::make_pair(int{want.foreground}, int{want.background}))
          << row << "," << column;
    }
    text.erase(text.find_last_not_of(' ') + 1);
    ASSERT_EQ(terminal.Text(row + 1), text) << row;
  }

  // The dotted line at pixel row 101 is the bottom half of cell row 12; the
  // vertical line at x 200 (column 50) covers cell rows 7 to 10.
  EXPECT_EQ(terminal.Text(13).substr(0, 9), "▀▀▀");
  EXPECT_EQ(cells[12 * 80].foreground, 0);
  EXPECT_EQ(cells[12 * 80].background, 14);
  EXPECT_EQ(cells[8 * 80 + 50], (BlockCell{' ', 13, 13}));
  EXPECT_EQ(terminal.Text(20), prompt);
  EXPECT_TRUE(terminal.Text(21).starts_with("░")) << terminal.Text(21);
  EXPECT_EQ(cells[20 * 80].foreground, 11);
  // The text rows look as the text renderer shows the same cells.
  for (int column = 0; column < 40; ++column) {
    const ShownCell shown = ShownCellAt(display, 19, column);
    EXPECT_EQ(cells[19 * 80 + column], (BlockCell{shown.code, shown.foreground, shown.background}));
  }
}

}  // namespace
}  // namespace polyreg

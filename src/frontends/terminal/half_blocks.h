// The graphics screen as text cells, for terminals without pixel graphics: the
// picture in Unicode upper half blocks (two sub-cells per cell, top in the
// foreground colour, bottom in the background colour), and the display's text
// rows at the bottom as real text.
//
// Layout on a grid of columns x rows cells (MakeHalfBlockLayout):
//   - cell rows 0..pictureRows-1: pixel rows 0..151 (display text rows 0..18:
//     the graph's plot and the gap under it), all 320 pixel columns;
//   - the next cell rows: display text rows 19..24 as text, one cell row each,
//     the display's 40 columns in the leftmost cells, blanks after them;
//   - any rows left below stay blank.
// On 80x25 every cell is 4x8 pixels and each cell row is the display's text row
// of the same number, so the cursor of the text rows keeps its row and column.
// The picture keeps its proportions on bigger grids (a sub-cell is taken as
// square) and is squeezed into smaller ones. Without the last text row (a
// blank one left out on 80x24) the text rows are 19..23 and 80x24 keeps the
// rows of 80x25.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "frontends/terminal/picture.h"

namespace polyreg {

// The character code of the upper half block (U+2580).
inline constexpr std::uint8_t kUpperHalfBlock = 0xDF;

// A cell as the text renderer sends it: a character code of the display (sent
// as the Unicode character of its glyph, like a text cell) and two colour
// numbers 0..15.
struct BlockCell {
  std::uint8_t code = ' ';
  std::uint8_t foreground = 0;
  std::uint8_t background = 0;

  friend bool operator==(const BlockCell&, const BlockCell&) = default;
};

struct HalfBlockLayout {
  int columns = 80;
  int rows = 25;
  int pictureRows = 19;        // cell rows showing the picture
  int picturePixelRows = 152;  // pixel rows 0..picturePixelRows-1 shown in them
  int firstTextRow = 19;       // display text rows shown as text, from cell row pictureRows
  int textRows = 6;
};

HalfBlockLayout MakeHalfBlockLayout(int columns, int rows, bool withLastTextRow = true);

// Pixel rows 0..pixelRows-1 of the picture (all its columns) on columns x
// cellRows cells, row by row. Each sub-cell takes the most frequent colour
// other than attribute 0 among the pixels it covers (attribute 0 only if it
// covers nothing else; ties go to the lower attribute), so 1-pixel lines and
// rings stay visible. Two equal sub-cells make a blank in that colour.
std::vector<BlockCell> DownsampleHalfBlocks(const PixelPicture& pixels,
                                            const PicturePalette& palette, int pixelRows,
                                            int columns, int cellRows);

// Display text row `row` (graphics mode: the attribute is the pixel attribute
// of the character) as `columns` cells on the background colour.
std::vector<BlockCell> TextRowCells(const VirtualDisplay& display, int row, int columns);

// The whole grid (layout.columns x layout.rows cells, row by row) for a display
// in the graphics mode.
std::vector<BlockCell> RenderHalfBlockScreen(const VirtualDisplay& display,
                                             const HalfBlockLayout& layout);

struct BlockPosition {
  int row = 0;
  int column = 0;

  friend bool operator==(const BlockPosition&, const BlockPosition&) = default;
};

// The grid cell that shows display cell (row, column) as text, if the layout
// shows it so (where to put the terminal's cursor).
std::optional<BlockPosition> HalfBlockTextCell(const HalfBlockLayout& layout, int row, int column);

}  // namespace polyreg

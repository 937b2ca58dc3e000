#include "frontends/terminal/block_grid.h"

#include <algorithm>

#include "frontends/terminal/half_blocks.h"
#include "frontends/terminal/shown_rows.h"

namespace polyreg {

namespace {

// The half blocks gain nothing from more than two cells a pixel column: a
// wider terminal shows the grid in its left 640 columns. Below the grid's
// rows, all blank in the background colour, the terminal's own blank.
constexpr int kLargestBlockColumns = 2 * kPixelWidth;
constexpr int kLargestBlockRows = 512;

}  // namespace

CellGrid HalfBlockGrid(const VirtualDisplay& display, int terminalColumns, int terminalRows) {
  const int columns = std::min(terminalColumns, kLargestBlockColumns);
  const int rows = std::min(terminalRows, kLargestBlockRows);
  // A terminal short of rows leaves out the last text row while it is blank.
  const bool lastRow = rows >= kTextRows || !RowIsBlank(display, kTextRows - 1);
  const HalfBlockLayout layout = MakeHalfBlockLayout(columns, rows, lastRow);
  CellGrid grid;
  grid.columns = columns;
  grid.rows = rows;
  for (const BlockCell& cell : RenderHalfBlockScreen(display, layout)) {
    grid.cells.push_back(ShownCell{cell.code, cell.foreground, cell.background, false});
  }
  grid.cursor = display.cursor;
  grid.cursorShape = TerminalCursorShapeOf(display.mode, display.cursor.shape);
  const auto position = HalfBlockTextCell(layout, display.cursor.row, display.cursor.column);
  grid.cursor.visible = display.cursor.visible && position.has_value();
  if (position) {
    grid.cursor.row = position->row;
    grid.cursor.column = position->column;
  }
  return grid;
}

}  // namespace polyreg

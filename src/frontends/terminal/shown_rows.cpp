/*
 * Picks the window of display rows that fits a shorter terminal and cuts those rows out of a cell
 * grid.
 */
#include "frontends/terminal/shown_rows.h"

#include <algorithm>
#include <cassert>

namespace polyreg {

bool RowIsBlank(const VirtualDisplay& display, int row) {
  for (int column = 0; column < display.columns; ++column) {
    // Only the character code counts; code 0 is not a blank.
    if (CellAt(display, row, column).code != ' ') {
      return false;
    }
  }
  return true;
}

int FirstShownRow(const VirtualDisplay& display, int rows) {
  const int hidden = kTextRows - rows;
  if (hidden <= 0 || RowIsBlank(display, kTextRows - 1)) {
    return 0;
  }
  const HardwareCursor& cursor = display.cursor;
  // With 24 rows `hidden` is 1: a visible cursor on row 0 gives 0, on any lower row 1.
  return cursor.visible ? std::clamp(cursor.row, 0, hidden) : hidden;
}

CellGrid GridRows(const CellGrid& grid, int first, int count) {
  assert(first >= 0 && count > 0 && first + count <= grid.rows);
  CellGrid part;
  part.columns = grid.columns;
  part.rows = count;
  const auto begin = grid.cells.begin() + static_cast<std::ptrdiff_t>(first) * grid.columns;
  part.cells.assign(begin, begin + static_cast<std::ptrdiff_t>(count) * grid.columns);
  part.cursor = grid.cursor;
  part.cursorShape = grid.cursorShape;
  part.cursor.row -= first;
  // Tested after the shift, so the row is relative to the part; it may be negative while the
  // cursor is hidden.
  part.cursor.visible = grid.cursor.visible && part.cursor.row >= 0 && part.cursor.row < count;
  return part;
}

}  // namespace polyreg

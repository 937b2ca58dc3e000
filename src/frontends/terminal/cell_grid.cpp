/*
 * DisplayGrid takes each cell from ShownCellAt, row by row, applies software blinking and adds the
 * cursor. The grid keeps its full width on a narrower display, so a mode change alters cells but
 * not the grid's size.
 */
#include "frontends/terminal/cell_grid.h"

namespace polyreg {

ShownCell ShownCellAt(const VirtualDisplay& display, int row, int column) {
  if (column >= display.columns) {
    return {' ', 0, 0, false};
  }
  const Cell cell = CellAt(display, row, column);
  if (display.mode == DisplayMode::Graphics) {
    return {cell.code, display.palette[cell.attribute & 3], display.palette[0], false};
  }
  // Attribute 0x9F gives foreground 15, background 1 and blinking.
  return {cell.code, static_cast<std::uint8_t>(cell.attribute & 0x0F),
          static_cast<std::uint8_t>((cell.attribute >> 4) & 0x07), (cell.attribute & 0x80) != 0};
}

TerminalCursorShape TerminalCursorShapeOf(DisplayMode mode, CursorShape shape) {
  const bool wholeCell = mode == DisplayMode::Graphics ? shape == CursorShape::Underline
                                                       : shape == CursorShape::LowerHalf;
  return wholeCell ? TerminalCursorShape::Block : TerminalCursorShape::Underline;
}

CellGrid DisplayGrid(const VirtualDisplay& display, BlinkRendering blink) {
  CellGrid grid;
  grid.cells.reserve(kTextRows * kMaxColumns);
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kMaxColumns; ++column) {
      ShownCell cell = ShownCellAt(display, row, column);
      // With the flag cleared the terminal does not blink the cell as well; the changed foreground
      // makes the writer redraw it at each phase.
      if (blink.software && cell.blink) {
        cell.blink = false;
        if (!blink.blinkOn) {
          cell.foreground = cell.background;
        }
      }
      grid.cells.push_back(cell);
    }
  }
  grid.cursor = display.cursor;
  // Columns past the display's width are only filler, so no cursor shows there.
  grid.cursor.visible = grid.cursor.visible && grid.cursor.column < display.columns;
  grid.cursorShape = TerminalCursorShapeOf(display.mode, display.cursor.shape);
  return grid;
}

}  // namespace polyreg

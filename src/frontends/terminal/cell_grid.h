// What the terminal's cells show, as a grid the ANSI writer draws: the
// display's own cells, or any other grid from the top-left of the terminal (the
// half-block graph screen, which may fill a larger terminal).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/virtual_display.h"

namespace polyreg {

// What one terminal cell shows: a character code and the colour numbers 0..15.
struct ShownCell {
  std::uint8_t code = ' ';
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  bool blink = false;

  friend bool operator==(const ShownCell&, const ShownCell&) = default;
};

// The cell of the terminal at a display position. In the graphics mode the
// characters show in their attribute's palette colour on the background colour.
ShownCell ShownCellAt(const VirtualDisplay& display, int row, int column);

// The terminal's cursor shapes: a line under the cell, or the whole cell.
enum class TerminalCursorShape : std::uint8_t { Underline, Block };

// The terminal's shape nearest the display's cursor, told apart as the
// display tells overwrite from insert. The text screen's overwrite cursor is a
// line at the foot of the cell and its insert cursor the lower half, so the
// underline and the block; the graphics screen's overwrite cursor is the whole
// cell and its insert cursor the lower half, so the block and the underline.
TerminalCursorShape TerminalCursorShapeOf(DisplayMode mode, CursorShape shape);

// Cells for the top-left of the terminal, row by row, and the cursor in grid
// positions (shown only while visible and inside the grid).
struct CellGrid {
  int columns = kMaxColumns;
  int rows = kTextRows;
  std::vector<ShownCell> cells;
  HardwareCursor cursor;
  TerminalCursorShape cursorShape = TerminalCursorShape::Underline;
};

// How blinking cells are shown: by the terminal (SGR 5), or by the program,
// which shows them in their background colour while `blinkOn` is false.
struct BlinkRendering {
  bool software = false;
  bool blinkOn = true;
};

// The display's 80x25 cells (a 40-column screen on the left half) as a grid.
CellGrid DisplayGrid(const VirtualDisplay& display, BlinkRendering blink = {});

}  // namespace polyreg

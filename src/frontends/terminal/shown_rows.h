// Which of the display's 25 text rows a terminal with fewer rows shows. Most
// terminals open at 80x24, and row 25 lies below the text viewport: it is
// blank unless the function-key line is on. So a 24-row terminal shows rows 1
// to 24 while row 25 is blank, and rows 2 to 25 while it holds something,
// unless the cursor is shown on row 1 (then rows 1 to 24 again).
#pragma once

#include "frontends/terminal/ansi_writer.h"
#include "platform/virtual_display.h"

namespace polyreg {

// Every cell of the row (0-based) is a blank.
bool RowIsBlank(const VirtualDisplay& display, int row);

// The first display row (0-based) a terminal of `rows` rows shows.
int FirstShownRow(const VirtualDisplay& display, int rows);

// Rows first..first+count-1 of a grid, the cursor with them (hidden when it is
// on a row left out).
CellGrid GridRows(const CellGrid& grid, int first, int count);

}  // namespace polyreg

// The graphics screen as a grid of terminal cells in half blocks (see
// half_blocks.h for the layout), with the cursor where the text rows show it.
#pragma once

#include "frontends/terminal/ansi_writer.h"
#include "platform/virtual_display.h"

namespace polyreg {

// On a terminal of columns x rows cells; the grid is at most 640 x 512 of
// them, in its top-left.
CellGrid HalfBlockGrid(const VirtualDisplay& display, int columns, int rows);

}  // namespace polyreg

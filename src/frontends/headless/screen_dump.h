// The screen as text for tests: per row its characters (trailing blanks cut)
// and the runs of its attributes, then the cursor.
//
//   06|          Enter Data in Any Order as ( X, Y ) ...
//     |1F*80
//   cursor 12,32 visible underline
//
// Rows and columns count from 1; non-ASCII codes show as their UTF-8 glyphs.
#pragma once

#include <string>

#include "platform/virtual_display.h"

namespace polyreg {

std::string DumpRows(const VirtualDisplay& display, int firstRow, int lastRow);
std::string DumpCursor(const VirtualDisplay& display);

// The pixels of a rectangle, one attribute digit per pixel, a line per row.
std::string DumpPixels(const VirtualDisplay& display, int x1, int y1, int x2, int y2);

}  // namespace polyreg

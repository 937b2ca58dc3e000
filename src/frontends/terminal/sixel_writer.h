// Sixel encoding of the four-colour picture, scaled by nearest neighbour, whole
// or as a horizontal strip (sixel has no partial update: a changed text row is
// shown by sending the strip of its rows again over the old image).
//
// Each band of 6 rows is painted first in its most common colour as one run,
// then each other colour present overprints its own pixels (run-length coded,
// trailing empty columns dropped). Every pixel is painted, so the background
// mode doesn't matter; the data never ends with a band break, which could
// scroll the terminal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontends/terminal/picture.h"

namespace polyreg {

// Nearest-neighbour scaling of the 320x200 picture to width x height output
// pixels: output column x shows source column sourceColumn[x], output row y
// shows source row sourceRow[y]. Made once per terminal size.
struct SixelScaling {
  int width = kPixelWidth;
  int height = kPixelHeight;
  std::vector<std::uint16_t> sourceColumn;
  std::vector<std::uint16_t> sourceRow;
};

// Integer factors: every source pixel becomes factorX x factorY output pixels.
SixelScaling ScaleSixelByFactor(int factorX, int factorY);
// Any output size (e.g. the pixel rectangle of the terminal cells the picture
// covers); each output pixel shows the source pixel under its centre.
SixelScaling ScaleSixelToSize(int width, int height);

// Output pixel rows top..bottom-1 of the scaled picture.
struct SixelRows {
  int top = 0;
  int bottom = 0;

  friend bool operator==(const SixelRows&, const SixelRows&) = default;
};

// The output rows that show the display's text rows firstTextRow..lastTextRow
// (0-based, 8 pixel rows each), widened to whole terminal cells of cellHeight
// pixels counted from the picture's top: the strip goes at cell row
// top / cellHeight below the picture's first row. Empty if no output row shows
// them.
SixelRows SixelRowsForTextRows(const SixelScaling& scaling, int firstTextRow, int lastTextRow,
                               int cellHeight);

// The sixel image (DCS ... ST) of output rows rows.top..rows.bottom-1, with
// its top-left corner at the cursor.
std::string EncodeSixel(const PixelPicture& pixels, const PicturePalette& palette,
                        const SixelScaling& scaling, SixelRows rows);
// The whole scaled picture.
std::string EncodeSixel(const PixelPicture& pixels, const PicturePalette& palette,
                        const SixelScaling& scaling);

}  // namespace polyreg

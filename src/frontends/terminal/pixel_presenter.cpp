/*
 * Fits a 4:3 rectangle into a pixel area made of terminal cells, then rounds it to whole cells.
 */
#include "frontends/terminal/pixel_presenter.h"

#include <algorithm>
#include <cstdint>

namespace polyreg {

// In 64 bits: a terminal's cells times its cell's pixels may be more than an
// int holds.
PictureCells FourByThreeCells(int columns, int rows, PixelSize cell) {
  const std::int64_t cellWidth = cell.Known() ? cell.width : 1;
  const std::int64_t cellHeight = cell.Known() ? cell.height : 2;
  const std::int64_t width = std::int64_t{columns} * cellWidth;
  const std::int64_t height = std::int64_t{rows} * cellHeight;
  // Cross-multiplied 4:3 test: 80x24 cells of 8x16 give 640x384, and 1920 > 1536, so height limits
  // and the width becomes 512, or 64 columns.
  const bool wide = 3 * width > 4 * height;
  const std::int64_t fitWidth = wide ? height * 4 / 3 : width;
  const std::int64_t fitHeight = wide ? height : width * 3 / 4;
  // Rounds to the nearest cell; the result is at least 1 even when `most` is 0.
  const auto cells = [](std::int64_t pixels, std::int64_t cellPixels, int most) {
    return static_cast<int>(
        std::clamp<std::int64_t>((pixels + cellPixels / 2) / cellPixels, 1, std::max(1, most)));
  };
  return {cells(fitWidth, cellWidth, columns), cells(fitHeight, cellHeight, rows)};
}

}  // namespace polyreg

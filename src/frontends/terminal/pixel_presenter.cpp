#include "frontends/terminal/pixel_presenter.h"

#include <algorithm>

namespace polyreg {

PictureCells FourByThreeCells(int columns, int rows, PixelSize cell) {
  const int cellWidth = cell.Known() ? cell.width : 1;
  const int cellHeight = cell.Known() ? cell.height : 2;
  const int width = columns * cellWidth;
  const int height = rows * cellHeight;
  const bool wide = 3 * width > 4 * height;
  const int fitWidth = wide ? height * 4 / 3 : width;
  const int fitHeight = wide ? height : width * 3 / 4;
  return {std::clamp((fitWidth + cellWidth / 2) / cellWidth, 1, std::max(1, columns)),
          std::clamp((fitHeight + cellHeight / 2) / cellHeight, 1, std::max(1, rows))};
}

}  // namespace polyreg

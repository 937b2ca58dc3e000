/*
 * Finds what must be sent again by comparing two pictures one text row at a time. Each row is
 * reduced to its outermost changed columns, and adjacent changed rows are merged into one strip
 * whose columns cover them all.
 */
#include "frontends/terminal/picture_changes.h"

#include <algorithm>
#include <optional>

namespace polyreg {
namespace {

// The changed pixel columns of one text row: the first and the last.
std::optional<std::pair<int, int>> ChangedColumns(const PixelPicture& shown,
                                                  const PixelPicture& now, int textRow) {
  std::optional<std::pair<int, int>> columns;
  for (int y = textRow * kGlyphSize; y < (textRow + 1) * kGlyphSize; ++y) {
    const std::size_t start = static_cast<std::size_t>(y) * kPixelWidth;
    for (int x = 0; x < kPixelWidth; ++x) {
      if (shown[start + x] != now[start + x]) {
        // Unchanged pixels between two changed ones fall inside the range: changes at 5 and 90
        // give 5 to 90.
        columns = columns ? std::pair(std::min(columns->first, x), std::max(columns->second, x))
                          : std::pair(x, x);
      }
    }
  }
  return columns;
}

}  // namespace

std::vector<PictureChange> PictureChanges(const PixelPicture& shown, const PixelPicture& now) {
  std::vector<PictureChange> changes;
  bool open = false;  // the last change reaches the row above
  for (int row = 0; row < kTextRows; ++row) {
    const auto columns = ChangedColumns(shown, now, row);
    if (!columns) {
      open = false;
      continue;
    }
    // Row 3 with columns 10 to 20 and row 4 with 5 to 12 merge into rows 3 to 4, columns 5 to 20.
    if (open) {
      PictureChange& change = changes.back();
      change.lastTextRow = row;
      change.left = std::min(change.left, columns->first);
      change.right = std::max(change.right, columns->second);
    } else {
      changes.push_back({row, row, columns->first, columns->second});
    }
    open = true;
  }
  return changes;
}

}  // namespace polyreg

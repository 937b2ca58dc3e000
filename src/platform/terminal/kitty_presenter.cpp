/*
 * Keeps a copy of the last picture sent and compares each new frame with it. The first frame, a
 * new geometry or a new palette sends and places the whole image; otherwise only changed
 * rectangles go out. Leave and Invalidate both drop the copy, so the next frame is whole again.
 */
#include "platform/terminal/kitty_presenter.h"

#include <algorithm>

#include "platform/terminal/kitty_writer.h"

namespace polyreg {

KittyCells KittyCellsFor(const TerminalGeometry& geometry) {
  // Without a known cell size, a cell counts as 1 wide and 2 high.
  const int cellWidth = geometry.cell.Known() ? geometry.cell.width : 1;
  const int cellHeight = geometry.cell.Known() ? geometry.cell.height : 2;
  const int width = geometry.columns * cellWidth;
  const int height = geometry.rows * cellHeight;
  // Fits a 4:3 picture: 80x24 cells of unknown size make 80x48, and 240 > 192 means wide, so it
  // becomes 64x48, or 64 columns by 24 rows.
  const bool wide = 3 * width > 4 * height;
  const int fitWidth = wide ? height * 4 / 3 : width;
  const int fitHeight = wide ? height : width * 3 / 4;
  return {std::clamp((fitWidth + cellWidth / 2) / cellWidth, 1, std::max(1, geometry.columns)),
          std::clamp((fitHeight + cellHeight / 2) / cellHeight, 1, std::max(1, geometry.rows))};
}

std::string KittyPresenter::Frame(const PresentedPicture& picture,
                                  const TerminalGeometry& geometry) {
  std::string out;
  if (!shown_ || geometry != geometry_ || picture.palette != shown_->palette) {
    // Transmitting under the same number replaces the image and drops its
    // placement: placed again at once.
    geometry_ = geometry;
    const KittyCells cells = KittyCellsFor(geometry);
    out = "\x1b[H" + KittyTransmit(picture.pixels, picture.palette, kKittyImageId) +
          KittyPlace(kKittyImageId, cells.columns, cells.rows);
  } else {
    out = Updates(picture);
  }
  shown_ = picture;
  return out;
}

std::string KittyPresenter::Updates(const PresentedPicture& picture) const {
  std::string out;
  for (const PictureChange& change : PictureChanges(shown_->pixels, picture.pixels)) {
    // Needs `shown_` to be set, which Frame checks first. Change bounds are inclusive, hence the +
    // 1 in both sizes.
    const int top = change.firstTextRow * kGlyphSize;
    const int height = (change.lastTextRow - change.firstTextRow + 1) * kGlyphSize;
    out += KittyUpdateRectangle(picture.pixels, picture.palette, kKittyImageId, change.left, top,
                                change.right - change.left + 1, height);
  }
  return out;
}

std::string KittyPresenter::Leave() {
  const bool shown = shown_.has_value();
  shown_.reset();
  return shown ? KittyDelete(kKittyImageId) : std::string();
}

void KittyPresenter::Invalidate() {
  shown_.reset();
}

}  // namespace polyreg

/*
 * Keeps the terminal's copy of the picture current by comparing each new one with the last it
 * returned commands for. A first picture, a new geometry or a new palette sends everything;
 * otherwise only changed rectangles go out. Leaving and invalidating both forget that picture, so
 * the next frame starts in full.
 */
#include "frontends/terminal/kitty_presenter.h"

#include "frontends/terminal/kitty_writer.h"

namespace polyreg {

PictureCells KittyCellsFor(const TerminalGeometry& geometry) {
  return FourByThreeCells(geometry.columns, geometry.rows, geometry.cell);
}

std::string KittyPresenter::Frame(const PresentedPicture& picture,
                                  const TerminalGeometry& geometry) {
  std::string out;
  // The test of shown_ comes first because the palette test and Updates() dereference it. Pixels
  // travel as RGB, so a new palette alters colours that a comparison of attributes would miss.
  if (!shown_ || geometry != geometry_ || picture.palette != shown_->palette) {
    // Transmitting under the same number replaces the image and drops its
    // placement: placed again at once.
    geometry_ = geometry;
    const PictureCells cells = KittyCellsFor(geometry);
    // The cursor goes home first because the placement starts at the cursor.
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
    // Text rows 2 to 4 become top 16 and height 24.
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

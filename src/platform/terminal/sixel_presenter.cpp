/*
 * Turns successive pictures into sixel output, returned as strings for the caller to write. A
 * whole picture fixes the geometry and scaling that later partial updates reuse, and those updates
 * are found by comparing with the last picture kept. Dropping that picture, on leaving or
 * invalidation, makes the next frame whole again.
 */
#include "platform/terminal/sixel_presenter.h"

#include <algorithm>
#include <vector>

namespace polyreg {
namespace {

// Rows count from 0 here but from 1 in the escape sequence: row 4 is sent as 5.
std::string MoveTo(int row) {
  return row == 0 ? "\x1b[H" : "\x1b[" + std::to_string(row + 1) + "H";
}

}  // namespace

SixelScaling SixelScalingFor(const TerminalGeometry& geometry) {
  if (!geometry.cell.Known()) {
    return ScaleSixelByFactor(1, 1);
  }
  const int width = geometry.columns * geometry.cell.width;
  const int height = std::max(1, geometry.rows - 1) * geometry.cell.height;
  const int factor = std::min(width / kPixelWidth, height / kPixelHeight);
  if (factor >= 1) {
    // The rounded 1.2 ratio gives way to the height available: factor 3 asks for (36 + 5) / 10 =
    // 4, but 700 pixels of height allow only 3.
    const int tall = std::min(height / kPixelHeight, std::max(factor, (12 * factor + 5) / 10));
    return ScaleSixelByFactor(factor, tall);
  }
  // Smaller than 320x200: shrunk in the picture's own proportions.
  const int fitWidth = std::max(1, std::min(width, height * kPixelWidth / kPixelHeight));
  return ScaleSixelToSize(fitWidth, std::max(1, fitWidth * kPixelHeight / kPixelWidth));
}

std::string SixelPresenter::Frame(const PresentedPicture& picture,
                                  const TerminalGeometry& geometry) {
  // The test for an empty shown_ must come first, since the palette comparison dereferences it.
  const bool whole = !shown_ || geometry != geometry_ || picture.palette != shown_->palette;
  std::string out;
  if (whole) {
    geometry_ = geometry;
    scaling_ = SixelScalingFor(geometry);
    out = MoveTo(0) + EncodeSixel(picture.pixels, picture.palette, scaling_);
  } else {
    out = Strips(picture);
  }
  shown_ = picture;
  return out;
}

std::string SixelPresenter::Strips(const PresentedPicture& picture) const {
  const std::vector<PictureChange> changes = PictureChanges(shown_->pixels, picture.pixels);
  if (changes.empty()) {
    return {};
  }
  const int cellHeight = geometry_.cell.height;
  if (!geometry_.cell.Known()) {
    return MoveTo(0) + EncodeSixel(picture.pixels, picture.palette, scaling_);
  }
  // Strips widened to whole cells may meet: merged, each goes out once.
  std::vector<SixelRows> strips;
  for (const PictureChange& change : changes) {
    const SixelRows rows =
        SixelRowsForTextRows(scaling_, change.firstTextRow, change.lastTextRow, cellHeight);
    if (rows.top >= rows.bottom) {
      continue;
    }
    // The bottom is exclusive, so touching strips merge too: 0 to 32 and 32 to 48 become 0 to 48.
    // Looking at the last strip alone relies on changes ordered from top to bottom.
    if (!strips.empty() && rows.top <= strips.back().bottom) {
      strips.back().bottom = std::max(strips.back().bottom, rows.bottom);
    } else {
      strips.push_back(rows);
    }
  }
  std::string out;
  for (const SixelRows& rows : strips) {
    out += MoveTo(rows.top / cellHeight) +
           EncodeSixel(picture.pixels, picture.palette, scaling_, rows);
  }
  return out;
}

std::string SixelPresenter::Leave() {
  shown_.reset();
  return {};  // the text frame's clearing of the screen erases the image
}

void SixelPresenter::Invalidate() {
  shown_.reset();
}

}  // namespace polyreg

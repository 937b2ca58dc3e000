/*
 * Turns successive pictures into sixel output, remembering the last one sent so that later frames
 * can be smaller. With nothing remembered, or after a geometry or palette change, a frame clears
 * the terminal, recomputes the scaling and sends everything; otherwise it sends only strips for
 * the changed text rows. Leaving and invalidating both just drop the remembered picture, which
 * forces the next frame to be whole.
 */
#include "frontends/terminal/sixel_presenter.h"

#include <algorithm>
#include <vector>

namespace polyreg {
namespace {

std::string MoveTo(int row) {
  return row == 0 ? "\x1b[H" : "\x1b[" + std::to_string(row + 1) + "H";
}

// The whole terminal cleared in the colour (terminals erase in the current
// background colour), the pen reset afterwards.
std::string ClearIn(int colour, ColourDepth depth) {
  return "\x1b[0;" + ColourParameters(colour, false, depth) + "m\x1b[2J\x1b[0m";
}

}  // namespace

SixelScaling SixelScalingFor(const TerminalGeometry& geometry) {
  if (!SaneCell(geometry.cell).Known()) {
    return ScaleSixelByFactor(1, 1);
  }
  // No more cells than keep the picture within kLargestPicturePixels.
  const PixelSize cell = geometry.cell;
  const int columns = std::min(geometry.columns, kLargestPicturePixels / cell.width);
  // One row is held back, so a one-row terminal gives 0 here; the max below raises it to 1.
  const int rows = std::min(geometry.rows - 1, kLargestPicturePixels / cell.height);
  const PictureCells cells = FourByThreeCells(std::max(1, columns), std::max(1, rows), cell);
  return ScaleSixelToSize(cells.columns * geometry.cell.width, cells.rows * geometry.cell.height);
}

std::string SixelPresenter::Frame(const PresentedPicture& picture,
                                  const TerminalGeometry& geometry) {
  // `shown_` is tested first because the palette comparison dereferences it. Strips reuse the
  // stored geometry and scaling, so any geometry change must take the whole path.
  const bool whole = !shown_ || geometry != geometry_ || picture.palette != shown_->palette;
  std::string out;
  if (whole) {
    geometry_ = geometry;
    scaling_ = SixelScalingFor(geometry);
    out = ClearIn(picture.palette[0], depth_) + MoveTo(0) +
          EncodeSixel(picture.pixels, picture.palette, scaling_);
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
  // Without a cell height, pixel rows can't be turned into cursor rows, so any change resends the
  // full image from the top.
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
    // `bottom` is exclusive, so equality means the strips touch. Comparing with the last strip
    // alone relies on changes running from top to bottom.
    if (!strips.empty() && rows.top <= strips.back().bottom) {
      strips.back().bottom = std::max(strips.back().bottom, rows.bottom);
    } else {
      strips.push_back(rows);
    }
  }
  std::string out;
  for (const SixelRows& rows : strips) {
    // `rows.top` is a multiple of the cell height, so this division is exact.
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

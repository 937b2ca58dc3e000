// Shows the graphics screen as a picture through a pixel protocol (sixel or
// kitty graphics), sending again only the parts that changed since the last
// frame. The picture's top-left is the terminal's top-left cell; the painter
// clears the screen before the first picture.
#pragma once

#include <string>

#include "frontends/terminal/picture_changes.h"
#include "frontends/terminal/terminal_geometry.h"

namespace polyreg {

// A rectangle of whole terminal cells from the top-left.
struct PictureCells {
  int columns = 0;
  int rows = 0;

  friend bool operator==(const PictureCells&, const PictureCells&) = default;
};

// The largest rectangle of whole cells within columns x rows whose pixels come
// nearest to 4:3, the shape of the PC's screen (a cell taken as twice as high
// as wide where its size is unknown).
PictureCells FourByThreeCells(int columns, int rows, PixelSize cell);

class PixelPresenter {
 public:
  virtual ~PixelPresenter() = default;

  // The bytes that bring the terminal's picture to `picture`.
  virtual std::string Frame(const PresentedPicture& picture, const TerminalGeometry& geometry) = 0;
  // The bytes that take the picture off the screen (before text is drawn).
  virtual std::string Leave() = 0;
  // Forgets what the terminal shows: the next frame sends the whole picture.
  virtual void Invalidate() = 0;
};

}  // namespace polyreg

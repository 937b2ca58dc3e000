// Shows the graphics screen as a picture through a pixel protocol (sixel or
// kitty graphics), sending again only the parts that changed since the last
// frame. The picture's top-left is the terminal's top-left cell; the painter
// clears the screen before the first picture.
#pragma once

#include <string>

#include "platform/terminal/picture_changes.h"
#include "platform/terminal/terminal_geometry.h"

namespace polyreg {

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

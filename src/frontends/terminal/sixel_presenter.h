// The graph screen in sixel: the picture scaled by nearest neighbour onto the
// largest 4:3 rectangle of whole cells above the terminal's last row (an image
// there scrolls the screen), at the top-left, with the cells around it in the
// picture's background colour; a cursor move before every image. Changed text
// rows are sent again as opaque strips over the old image, widened to whole
// cells; where the cell size is unknown the picture stays 320x200 and goes out
// whole.
#pragma once

#include <optional>

#include "frontends/terminal/ansi_writer.h"
#include "frontends/terminal/pixel_presenter.h"
#include "frontends/terminal/sixel_writer.h"

namespace polyreg {

// The scaling onto the 4:3 rectangle of columns x (rows - 1) cells: every
// source pixel a sharp rectangle, its width and height differing by at most
// one output pixel from those of the others.
SixelScaling SixelScalingFor(const TerminalGeometry& geometry);

class SixelPresenter : public PixelPresenter {
 public:
  // `depth`: how the background colour around the picture is sent.
  explicit SixelPresenter(ColourDepth depth) : depth_(depth) {}

  std::string Frame(const PresentedPicture& picture, const TerminalGeometry& geometry) override;
  std::string Leave() override;
  void Invalidate() override;

 private:
  std::string Strips(const PresentedPicture& picture) const;

  ColourDepth depth_;
  std::optional<PresentedPicture> shown_;
  TerminalGeometry geometry_;
  SixelScaling scaling_;
};

}  // namespace polyreg

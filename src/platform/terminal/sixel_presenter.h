// The graphics screen in sixel: the picture scaled by whole factors, as large
// as the terminal allows without touching its last row (an image there
// scrolls the screen), a cursor move before every image. Changed text rows are
// sent again as opaque strips over the old image, widened to whole cells;
// where the cell size is unknown the picture stays 320x200 and goes out whole.
#pragma once

#include <optional>

#include "platform/terminal/pixel_presenter.h"
#include "platform/terminal/sixel_writer.h"

namespace polyreg {

// Whole factors x and y of at most columns x (rows - 1) cells, y about 1.2
// times x (the PC display's pixels are taller than wide); a terminal too small
// for 320x200 gets the picture shrunk to fit.
SixelScaling SixelScalingFor(const TerminalGeometry& geometry);

class SixelPresenter : public PixelPresenter {
 public:
  std::string Frame(const PresentedPicture& picture, const TerminalGeometry& geometry) override;
  std::string Leave() override;
  void Invalidate() override;

 private:
  std::string Strips(const PresentedPicture& picture) const;

  std::optional<PresentedPicture> shown_;
  TerminalGeometry geometry_;
  SixelScaling scaling_;
};

}  // namespace polyreg

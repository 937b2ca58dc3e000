// The graphics screen through the kitty graphics protocol: the 320x200 picture
// transmitted once (zlib-compressed) and placed at the top-left cell, scaled by
// the terminal onto the largest 4:3 rectangle of cells; afterwards only the
// changed rectangles are rewritten in place. Leaving the graph deletes the
// image (the undo string deletes it too, on every way out).
#pragma once

#include <cstdint>
#include <optional>

#include "frontends/terminal/pixel_presenter.h"

namespace polyreg {

// The image number polyreg uses; the probe asks with another (31).
inline constexpr std::uint32_t kKittyImageId = 7031;

// The cells the picture covers: the 4:3 rectangle of the whole terminal (the
// picture may touch the last row: a kitty image does not scroll).
PictureCells KittyCellsFor(const TerminalGeometry& geometry);

class KittyPresenter : public PixelPresenter {
 public:
  std::string Frame(const PresentedPicture& picture, const TerminalGeometry& geometry) override;
  std::string Leave() override;
  void Invalidate() override;

 private:
  std::string Updates(const PresentedPicture& picture) const;

  std::optional<PresentedPicture> shown_;
  TerminalGeometry geometry_;
};

}  // namespace polyreg

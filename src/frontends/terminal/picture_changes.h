// Where a picture differs from the one the terminal shows, by strips of text
// rows (8 pixel rows each): what the pixel protocols send again.
#pragma once

#include <vector>

#include "frontends/terminal/picture.h"

namespace polyreg {

// The picture as the terminal last got it.
struct PresentedPicture {
  PixelPicture pixels{};
  PicturePalette palette{};
};

// A run of consecutive text rows with changed pixels, and the leftmost and
// rightmost changed pixel column within them.
struct PictureChange {
  int firstTextRow = 0;
  int lastTextRow = 0;
  int left = 0;
  int right = 0;

  friend bool operator==(const PictureChange&, const PictureChange&) = default;
};

// The changes from `shown` to `now`, top to bottom; none if they are equal.
std::vector<PictureChange> PictureChanges(const PixelPicture& shown, const PixelPicture& now);

}  // namespace polyreg

// Where in the window the picture goes (platform/shown_picture.h paints it),
// without SDL.
#pragma once

#include "platform/shown_picture.h"

namespace polyreg {

struct WindowRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// The largest 4:3 rectangle of an output of that size, centred.
WindowRect LetterboxRect(int outputWidth, int outputHeight);

// Sharp scaling: the integer factors by which the picture is first enlarged
// nearest-neighbour, the smallest that make it at least as large as the target
// on each axis, but within the renderer's largest texture. The enlarged picture
// is then scaled smoothly into the target, so every pixel keeps a sharp edge.
struct ScaleFactors {
  int x = 1;
  int y = 1;

  friend bool operator==(const ScaleFactors&, const ScaleFactors&) = default;
};
ScaleFactors SharpScaleFactors(int pictureWidth, int pictureHeight, WindowRect target,
                               int maxTextureWidth, int maxTextureHeight);

}  // namespace polyreg

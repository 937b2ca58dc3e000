#include "frontends/window/window_picture.h"

#include <algorithm>

namespace polyreg {
namespace {

int CeilDiv(int numerator, int denominator) {
  return (numerator + denominator - 1) / denominator;
}

// Never below 1, even for a picture larger than the texture limit; a limit of 0 or less means
// none. Picture 640, target 1000 gives 2, but 1 with a limit of 1024.
int Factor(int picture, int target, int maxTexture) {
  int factor = std::max(1, CeilDiv(target, picture));
  if (maxTexture > 0) {
    factor = std::min(factor, std::max(1, maxTexture / picture));
  }
  return factor;
}

}  // namespace

WindowRect LetterboxRect(int outputWidth, int outputHeight) {
  // Width:height = 4:3; the side that does not fill the output is centred.
  int width = outputWidth;
  int height = outputWidth * 3 / 4;
  // For 1920x1080 the full width would need 1440 rows, so the height limits: 1440x1080 at x = 240.
  if (height > outputHeight) {
    height = outputHeight;
    width = outputHeight * 4 / 3;
  }
  return {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

ScaleFactors SharpScaleFactors(int pictureWidth, int pictureHeight, WindowRect target,
                               int maxTextureWidth, int maxTextureHeight) {
  // The axes scale separately: 320x200 into 1440x1080 gives 5 and 6, if the texture limits allow.
  return {Factor(pictureWidth, target.width, maxTextureWidth),
          Factor(pictureHeight, target.height, maxTextureHeight)};
}

}  // namespace polyreg

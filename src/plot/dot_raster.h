// Many markers of a panel as one picture: the number of dots centred at each
// pixel, and the picture they make, blended all at once so that it is the
// same whatever the order the dots came in. A panel of any number of points
// is a grid of counts (a few megabytes), so that a replay of the points of a
// file of any size draws them in flat memory, and the same points held or
// replayed give the same picture.
#pragma once

#include <cstdint>
#include <vector>

namespace polyreg {

struct DotColour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

class DotRaster {
 public:
  // A picture of width x height pixels, for dots of `radius` pixels at
  // `alpha` ink each.
  DotRaster(int width, int height, double radius, double alpha, double barAlpha = 0);

  // A dot centred at the pixel nearest (x, y), in pixels from the top left;
  // one beyond the picture's reach is left out.
  void Add(double x, double y);

  // A vertical bar one pixel wide in the column nearest x, from y0 to y1
  // (either order, clipped to the picture), at `barAlpha` ink: two counts in
  // a column's differences, whatever its length.
  void AddBar(double x, double y0, double y1);

  // Premultiplied ARGB pixels (cairo's ARGB32, `stride` bytes a row): each
  // pixel covered 1 - prod (1 - a)^n by the n dots of each mask coverage a
  // over it and the bars over it, transparent where none reaches.
  void Paint(unsigned char* data, int stride, DotColour colour) const;

 private:
  int width_;
  int height_;
  int reach_;                            // pixels from a dot's centre to its mask's edge
  std::vector<double> logClear_;         // log(1 - a) over the mask, (2 reach + 1)^2
  std::vector<std::uint32_t> counts_;    // over (width + 2 reach + 1) x (height + 2 reach + 1)
  double logBarClear_ = 0;               // log(1 - the bars' ink)
  std::vector<std::int32_t> barStarts_;  // bars begun less bars ended, (height + 1) x width
};

}  // namespace polyreg

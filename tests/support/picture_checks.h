// Checks of decoded pictures against the display they should show.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/colours.h"
#include "platform/virtual_display.h"
#include "support/picture_decoders.h"
#include "support/vterm_screen.h"

namespace polyreg::testing {

// A sixel terminal's screen: the decoded images pasted at the cell rows where
// they were placed.
struct SixelCanvas {
  explicit SixelCanvas(int rowHeight) : cellHeight(rowHeight) {}

  int cellHeight;
  RgbImage canvas;
  int images = 0;

  void Apply(std::string_view bytes, const std::string& name) {
    for (const PlacedSixel& placed : SixelImages(bytes)) {
      const auto image = DecodeSixel(placed.sixel, name + std::to_string(images++));
      ASSERT_TRUE(image);
      if (canvas.rgb.empty()) {
        canvas = {image->width, 1000, std::vector<std::uint8_t>(image->width * 1000 * 3)};
      }
      ASSERT_EQ(image->width, canvas.width);
      const int top = placed.row * cellHeight;
      ASSERT_LE(top + image->height, canvas.height);
      std::copy(image->rgb.begin(), image->rgb.end(),
                canvas.rgb.begin() + static_cast<std::ptrdiff_t>(top) * canvas.width * 3);
    }
  }
};

inline bool Near(const std::uint8_t* got, Rgb want, int tolerance) {
  return std::abs(got[0] - want.red) <= tolerance && std::abs(got[1] - want.green) <= tolerance &&
         std::abs(got[2] - want.blue) <= tolerance;
}

// How many pixels of the display's picture, scaled to width x height by
// nearest neighbour (each pixel showing the source pixel under its centre)
// with its top-left at (left, top), an image shows wrong (colours within
// `tolerance`, by default the rounding of sixel's percentages, are right).
inline int WrongPixels(const RgbImage& image, const VirtualDisplay& display, int width, int height,
                       int left = 0, int top = 0, int tolerance = 2) {
  const auto pixels = RenderPixels(display);
  if (left + width > image.width || top + height > image.height) {
    return width * height;
  }
  int wrong = 0;
  for (int y = 0; y < height; ++y) {
    const int sourceY = (2 * y + 1) * kPixelHeight / (2 * height);
    for (int x = 0; x < width; ++x) {
      const int sourceX = (2 * x + 1) * kPixelWidth / (2 * width);
      const Rgb want = kStandardColours[display.palette[pixels[sourceY * kPixelWidth + sourceX]]];
      const std::size_t at = (static_cast<std::size_t>(y + top) * image.width + x + left) * 3;
      wrong += !Near(&image.rgb[at], want, tolerance);
    }
  }
  return wrong;
}

// Where near the top-left a screenshot shows the scaled picture best: the
// offset and the pixels still wrong there.
struct PictureFound {
  int left = 0;
  int top = 0;
  int wrong = 0;
};

inline PictureFound FindPicture(const RgbImage& shot, const VirtualDisplay& display, int width,
                                int height, int tolerance) {
  PictureFound best{0, 0, width * height + 1};
  for (int top = 0; top <= 6; ++top) {
    for (int left = 0; left <= 6; ++left) {
      const int wrong = WrongPixels(shot, display, width, height, left, top, tolerance);
      if (wrong < best.wrong) {
        best = {left, top, wrong};
      }
    }
  }
  return best;
}

// The picture scaled by the terminal onto width x height screen pixels at
// (left, top): per attribute, how many of its pixels the screenshot shows in
// their colour at their centres, and how many there are.
struct SampledPicture {
  std::array<int, 4> right{};
  std::array<int, 4> total{};
};

inline SampledPicture SamplePicture(const RgbImage& shot, const VirtualDisplay& display, int left,
                                    int top, int width, int height) {
  const auto pixels = RenderPixels(display);
  SampledPicture sampled;
  for (int y = 0; y < kPixelHeight; ++y) {
    for (int x = 0; x < kPixelWidth; ++x) {
      const int attribute = pixels[y * kPixelWidth + x];
      const int sx = left + (2 * x + 1) * width / (2 * kPixelWidth);
      const int sy = top + (2 * y + 1) * height / (2 * kPixelHeight);
      const std::size_t at = (static_cast<std::size_t>(sy) * shot.width + sx) * 3;
      ++sampled.total[attribute];
      sampled.right[attribute] +=
          Near(&shot.rgb[at], kStandardColours[display.palette[attribute]], 8);
    }
  }
  return sampled;
}

// The display's 320x200 picture in RGB, as the kitty frames carry it.
inline std::vector<std::uint8_t> PictureRgb(const VirtualDisplay& display) {
  std::vector<std::uint8_t> rgb;
  for (const std::uint8_t attribute : RenderPixels(display)) {
    const Rgb colour = kStandardColours[display.palette[attribute]];
    rgb.insert(rgb.end(), {colour.red, colour.green, colour.blue});
  }
  return rgb;
}

// The colour the half block of sub-cell (column, subRow) of an 80x25 grid must
// show, straight from the picture: its 4x4 pixels hold one attribute besides
// the background, or none; -1 where they mix (either may win). `pixels` is the
// display's rendered picture.
inline int HalfBlockColour(const VirtualDisplay& display,
                           const std::array<std::uint8_t, kPixelWidth * kPixelHeight>& pixels,
                           int column, int subRow) {
  int found = 0;
  for (int y = 4 * subRow; y < 4 * subRow + 4; ++y) {
    for (int x = 4 * column; x < 4 * column + 4; ++x) {
      const int attribute = pixels[y * kPixelWidth + x];
      if (attribute != 0 && found != 0 && attribute != found) {
        return -1;
      }
      found = attribute != 0 ? attribute : found;
    }
  }
  return display.palette[found];
}

struct HalfBlockCheck {
  int wrong = 0;  // cells showing other colours than the picture's
  int rings = 0;  // half blocks in the rings' colour (light cyan)
  int curve = 0;  // half blocks in the curve's colour (light magenta)
};

// Compares the plot (cell rows 1..19 of 80x25, two sub-cells each) that a
// terminal shows with the display's picture.
inline HalfBlockCheck CheckHalfBlocks(const VtermScreen& terminal, const VirtualDisplay& display) {
  HalfBlockCheck check;
  const auto pixels = RenderPixels(display);
  for (int row = 0; row < 19; ++row) {
    for (int column = 0; column < 80; ++column) {
      const int top = HalfBlockColour(display, pixels, column, 2 * row);
      const int bottom = HalfBlockColour(display, pixels, column, 2 * row + 1);
      const auto [fg, bg] = terminal.Colours(row + 1, column + 1);
      const bool right =
          (top < 0 || top == (top == bottom ? bg : fg)) && (bottom < 0 || bottom == bg);
      if (!right && ++check.wrong <= 5) {
        ADD_FAILURE() << "cell " << row + 1 << "," << column + 1 << " shows " << fg << "/" << bg
                      << " for " << top << "/" << bottom;
      }
      check.rings += (top == 11) + (bottom == 11);
      check.curve += (top == 13) + (bottom == 13);
    }
  }
  return check;
}

}  // namespace polyreg::testing

#include "frontends/window/window_picture.h"

#include <gtest/gtest.h>

namespace polyreg {
namespace {

TEST(WindowPicture, LetterboxAndSharpScaleFactors) {
  EXPECT_EQ(LetterboxRect(640, 480), (WindowRect{0, 0, 640, 480}));
  // The 4:3 picture is 640 wide at this height, and the 360 pixels left over are split into two
  // bars of 180.
  EXPECT_EQ(LetterboxRect(1000, 480), (WindowRect{180, 0, 640, 480}));
  EXPECT_EQ(LetterboxRect(640, 600), (WindowRect{0, 60, 640, 480}));

  const WindowRect full{0, 0, 1600, 1200};
  // Each factor is the enlargement rounded up to a whole number, and at least 1: 1600 / 640 = 2.5
  // gives 3, and 480 / 400 = 1.2 gives 2. A limit of 0 means none.
  EXPECT_EQ(SharpScaleFactors(320, 200, full, 0, 0), (ScaleFactors{5, 6}));
  EXPECT_EQ(SharpScaleFactors(640, 400, full, 0, 0), (ScaleFactors{3, 3}));
  EXPECT_EQ(SharpScaleFactors(640, 400, {0, 0, 640, 480}, 0, 0), (ScaleFactors{1, 2}));
  EXPECT_EQ(SharpScaleFactors(640, 400, {0, 0, 300, 200}, 0, 0), (ScaleFactors{1, 1}));
  // With a limit of 1024 the factors shrink until the scaled picture fits: 320 * 3 = 960 and 200 *
  // 5 = 1000, while one more step would exceed it.
  EXPECT_EQ(SharpScaleFactors(320, 200, full, 1024, 1024), (ScaleFactors{3, 5}));
}

}  // namespace
}  // namespace polyreg

// The dots of many points as one picture: each pixel blended from all the
// dots over it at once, so that their order changes nothing.
#include "plot/dot_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace polyreg {
namespace {

constexpr int kSide = 24;

std::vector<std::uint32_t> Painted(const std::vector<std::pair<double, double>>& dots) {
  DotRaster raster(kSide, kSide, 2.5, 0.35);
  for (const auto& [x, y] : dots) {
    raster.Add(x, y);
  }
  std::vector<std::uint32_t> pixels(kSide * kSide, 0xdeadbeef);
  raster.Paint(reinterpret_cast<unsigned char*>(pixels.data()), kSide * 4, {200, 100, 50});
  return pixels;
}

std::uint32_t At(const std::vector<std::uint32_t>& pixels, int x, int y) {
  return pixels[static_cast<std::size_t>(y * kSide + x)];
}

// A bar covers its column from end to end (clipped to the picture), and blends
// with the dots over it as one more coverage.
TEST(DotRaster, BarsCoverTheirColumnAndBlendWithTheDots) {
  DotRaster raster(kSide, kSide, 2.5, 0.35, 0.35);
  raster.AddBar(5.2, 10.4, 2);  // rows 2 to 10 of column 5, either order
  raster.AddBar(30, 0, 5);      // beyond the picture: nothing
  raster.AddBar(7, -40, 40);    // clipped to every row of column 7
  raster.AddBar(7, 3, 3);       // one pixel more over column 7, row 3
  raster.Add(7, 20);            // a dot over the long bar
  std::vector<std::uint32_t> pixels(kSide * kSide, 0);
  raster.Paint(reinterpret_cast<unsigned char*>(pixels.data()), kSide * 4, {200, 100, 50});
  const auto alpha = [&pixels](int x, int y) { return At(pixels, x, y) >> 24; };
  for (int y = 2; y <= 10; ++y) {
    EXPECT_EQ(alpha(5, y), 89u) << y;
  }
  EXPECT_EQ(alpha(5, 1), 0u);
  EXPECT_EQ(alpha(5, 11), 0u);
  EXPECT_EQ(alpha(6, 5), 0u);
  EXPECT_EQ(alpha(7, 0), 89u);
  EXPECT_EQ(alpha(7, kSide - 1), 89u);
  const auto twice = static_cast<std::uint32_t>(std::lround(255 * (1 - 0.651 * 0.651)));
  EXPECT_EQ(alpha(7, 3), twice);
  EXPECT_EQ(alpha(7, 20), twice);  // the dot's centre and the bar
}

TEST(DotRaster, OneDotIsItsMaskAndManyBlendInAnyOrder) {
  const std::vector<std::uint32_t> one = Painted({{10.2, 9.8}});
  // Its centre pixel fully inside at 35 % ink (89 of 255), premultiplied.
  EXPECT_EQ(At(one, 10, 10), 89u << 24 | 70u << 16 | 35u << 8 | 17u);
  EXPECT_EQ(At(one, 0, 0), 0u);    // transparent where no dot reaches
  EXPECT_EQ(At(one, 14, 10), 0u);  // beyond the radius
  // Two dots at one pixel: 1 - 0.65^2 of the ink.
  const std::vector<std::uint32_t> two = Painted({{10, 10}, {10.4, 9.6}});
  EXPECT_EQ(At(two, 10, 10) >> 24,
            static_cast<std::uint32_t>(std::lround(255 * (1 - 0.651 * 0.651))));

  std::vector<std::pair<double, double>> dots;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> place(-4, kSide + 4);  // some beyond the edges
  for (int i = 0; i < 500; ++i) {
    dots.emplace_back(place(random), place(random));
  }
  const std::vector<std::uint32_t> forward = Painted(dots);
  std::reverse(dots.begin(), dots.end());
  EXPECT_EQ(Painted(dots), forward);
  std::shuffle(dots.begin(), dots.end(), random);
  EXPECT_EQ(Painted(dots), forward);
}

}  // namespace
}  // namespace polyreg

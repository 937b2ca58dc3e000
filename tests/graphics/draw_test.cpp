/*
 * Draws lines, circles and points on a test machine's virtual display and compares the pixels set,
 * the pen and the pending error with worked-out values. Screen mode 1 has to be selected before a
 * draw, since in mode 0 the calls end with error 5. Tables of cases take a new machine per case,
 * so pixels and errors do not carry over, while tests on the fixture keep one machine through
 * their steps. Pixel lists are sorted on both sides before the comparison, so the order of drawing
 * does not matter.
 */
#include "graphics/draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "console/text_screen.h"
#include "graphics/graphics_mode.h"
#include "services/screen.h"
#include "support/test_machine.h"

namespace polyreg {
namespace {

using testing::TestMachine;

// The defaulted comparisons follow the member order, x before y. Sorted needs the ordering, and
// comparing two lists needs the equality.
struct Px {
  int x, y;
  friend bool operator==(const Px&, const Px&) = default;
  friend auto operator<=>(const Px&, const Px&) = default;
};

// Lets gtest print a failing pixel as (x,y) instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const Px& p) {
  return out << "(" << p.x << "," << p.y << ")";
}

// Takes the list by value, so the caller's stays as it was. Duplicates are kept: an expected list
// that names a pixel twice cannot match a screen scan, which meets a pixel once.
std::vector<Px> Sorted(std::vector<Px> pixels) {
  std::sort(pixels.begin(), pixels.end());
  return pixels;
}

// Every pixel of the screen that is not background, in row-major order.
std::vector<Px> SetPixels(const VirtualDisplay& display) {
  std::vector<Px> pixels;
  for (int y = 0; y < kPixelHeight; ++y) {
    for (int x = 0; x < kPixelWidth; ++x) {
      if (PixelAt(display, x, y) != 0) {
        pixels.push_back({x, y});
      }
    }
  }
  // The scan runs row by row but Px orders by x first, so this sort puts the result in the order
  // of the expected lists.
  return Sorted(pixels);
}

Px PenOf(const Services& services) {
  return {services.graphics.penX, services.graphics.penY};
}

// Moves offsets from a centre to screen positions: offset (-1,2) around (100,100) becomes
// (99,102).
std::vector<Px> Offsets(Px centre, const std::vector<Px>& offsets) {
  std::vector<Px> pixels;
  for (const Px& o : offsets) {
    pixels.push_back({centre.x + o.x, centre.y + o.y});
  }
  return Sorted(pixels);
}

// Dashes of four pixels in column x, the first running from row `first` in the
// direction of `step`, one every `step` rows up to the one that starts at `last`.
std::vector<Px> DashRuns(int x, int first, int step, int last) {
  std::vector<Px> pixels;
  // The end test turns with the sign of `step`, which must not be 0. With first 140, step -8 and
  // last 4 the dashes start at 140, 132 and so on to 4, and the last one covers rows 4 to 1.
  for (int row = first; step > 0 ? row <= last : row >= last; row += step) {
    for (int i = 0; i < 4; ++i) {
      pixels.push_back({x, step > 0 ? row + i : row - i});
    }
  }
  return Sorted(pixels);
}

class DrawTest : public ::testing::Test {
 protected:
  DrawTest() {
    SetScreenMode(services(), 1);
  }
  Services& services() {
    return test.services;
  }
  VirtualDisplay& display() {
    return test.machine.display;
  }
  // The pending error is read only if Run reports that the body ended the program; otherwise the
  // result is 0, whatever an earlier call left there.
  int ErrorOf(const std::function<void()>& body) {
    return test.Run(body) ? test.services.termination.pendingError : 0;
  }
  std::pair<int, int> Pen() {
    return {test.services.graphics.penX, test.services.graphics.penY};
  }

  // gtest builds a new fixture for each TEST_F, so this machine is shared by the steps of one test
  // and not between tests.
  TestMachine test;
};

struct LineCase {
  const char* name;
  WorldPoint start, end;
  std::uint16_t style;
  std::vector<Px> expected;
};

// On the screen as the mode leaves it: no window, the whole screen the viewport.
TEST_F(DrawTest, LinesSetExactlyTheirPixels) {
  // Style bits are used from bit 15 down and repeat after 16 pixels: 0xF0F0 sets columns 0 to 3, 8
  // to 11 and 16 to 19. In the two cases clipped left the line crosses column 0 at row 0.5, and
  // the half goes the way the line is heading: to row 1 going down, to row 0 going up.
  const LineCase cases[] = {
      {"shallow", {10, 10}, {14, 11}, 0xFFFF, {{10, 10}, {11, 11}, {12, 11}, {13, 11}, {14, 11}}},
      {"shallow reversed",
       {14, 11},
       {10, 10},
       0xFFFF,
       {{10, 10}, {11, 11}, {12, 11}, {13, 11}, {14, 11}}},
      {"long shallow",
       {10, 10},
       {18, 11},
       0xFFFF,
       {{10, 10}, {11, 10}, {12, 11}, {13, 11}, {14, 11}, {15, 11}, {16, 11}, {17, 11}, {18, 11}}},
      {"steep", {10, 10}, {11, 14}, 0xFFFF, {{10, 10}, {11, 11}, {11, 12}, {11, 13}, {11, 14}}},
      {"two to three", {10, 10}, {13, 12}, 0xFFFF, {{10, 10}, {11, 11}, {12, 12}, {13, 12}}},
      {"one pixel", {50, 50}, {50, 50}, 0xFFFF, {{50, 50}}},
      {"quarter rule", {0, 0}, {4, 1}, 0xFFFF, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {"dashed row",
       {0, 0},
       {19, 0},
       0xF0F0,
       {{0, 0},
        {1, 0},
        {2, 0},
        {3, 0},
        {8, 0},
        {9, 0},
        {10, 0},
        {11, 0},
        {16, 0},
        {17, 0},
        {18, 0},
        {19, 0}}},
      {"dashed column upward", {0, 140}, {0, 0}, 0xF0F0, DashRuns(0, 140, -8, 4)},
      {"dashed column downward", {0, 0}, {0, 140}, 0xF0F0, DashRuns(0, 0, 8, 136)},
      {"clipped left, half down", {-1, 0}, {1, 1}, 0xFFFF, {{0, 1}, {1, 1}}},
      {"clipped left, half up", {-1, 1}, {1, 0}, 0xFFFF, {{0, 0}, {1, 0}}},
      {"clipped top", {0, -1}, {1, 1}, 0xFFFF, {{1, 0}, {1, 1}}},
      {"off screen", {-10, -10}, {-5, -20}, 0xFFFF, {}},
  };
  for (const LineCase& c : cases) {
    TestMachine machine;
    SetScreenMode(machine.services, 1);
    DrawLine(machine.services, c.start, c.end, 3, c.style);
    EXPECT_EQ(SetPixels(machine.machine.display), Sorted(c.expected)) << c.name;
    // The pen goes to the requested end, not the clipped one: the off-screen case leaves it at
    // (-5,-20).
    EXPECT_EQ(PenOf(machine.services), (Px{static_cast<int>(c.end.x), static_cast<int>(c.end.y)}))
        << c.name;
    // A dashed style lasts for one call; the state is back to solid afterwards.
    EXPECT_EQ(machine.services.graphics.lineStyle, 0xFFFF) << c.name;
  }
  // Checks the helper itself: 18 dashes of four pixels.
  EXPECT_EQ(DashRuns(0, 140, -8, 4).size(), 72u);
}

TEST_F(DrawTest, LineClippedToTheGraphViewportKeepsItsPatternStart) {
  SetGraphicsViewport(services(), 0, 0, 319, 140, -1, -1, false);
  // The slope is 30/450, or 1/15. At column 0 the row is 70 + 50/15 = 73.3, so 73, and at column
  // 319 it is 70 + 369/15 = 94.6, so 95. These are the ends of the reference line below.
  DrawLine(services(), WorldPoint{-50, 70}, {400, 100}, 3, 0xF0F0);
  EXPECT_EQ(Pen(), std::make_pair(400, 100));
  // The same pixels as the segment (0, 73) to (319, 95) drawn unclipped.
  TestMachine reference;
  SetScreenMode(reference.services, 1);
  DrawLine(reference.services, WorldPoint{0, 73}, {319, 95}, 3, 0xF0F0);
  const std::vector<Px> pixels = SetPixels(display());
  EXPECT_EQ(pixels, SetPixels(reference.machine.display));
  // The pattern begins at the clipped end, with columns 0 to 3 set and 4 to 7 clear. Column 8 is
  // set again, but by then the line has moved down to row 74, so row 73 shows 0 there.
  EXPECT_EQ(DumpPixels(display(), 0, 73, 8, 73), "333300000\n");

  ClearScreen(services());
  DrawLine(services(), WorldPoint{-50, 70}, {400, 100}, 3, 0xFFFF);
  EXPECT_EQ(PixelAt(display(), 0, 73), 3);
  EXPECT_EQ(PixelAt(display(), 319, 95), 3);
  // A line this flat sets one pixel per column, and the viewport has 320 columns.
  EXPECT_EQ(SetPixels(display()).size(), 320u);
}

TEST_F(DrawTest, EveryLineStartsAtBit15AndWithoutStartFromThePen) {
  DrawLine(services(), WorldPoint{0, 0}, {5, 0}, 2, 0xF0F0);
  // Six pixels into the pattern of the line before, this one still begins with four set pixels, so
  // the pattern position is not carried over.
  DrawLine(services(), WorldPoint{0, 2}, {5, 2}, 2, 0xF0F0);
  DrawPoint(services(), {0, 4}, 1);
  DrawLine(services(), std::nullopt, {5, 4}, 1, 0xFFFF);
  // Starts at the pen, (5,4), where the previous line ended, and recolours that pixel from 1 to 3.
  // 0xC000 has two leading bits, so (5,4) and (6,5) are set and (7,6) is not.
  DrawLine(services(), std::nullopt, {7, 6}, 3, 0xC000);
  EXPECT_EQ(DumpPixels(display(), 0, 0, 7, 6),
            "22220000\n"
            "00000000\n"
            "22220000\n"
            "00000000\n"
            "11111300\n"
            "00000030\n"
            "00000000\n");
}

TEST_F(DrawTest, LineClippingBeyond16BitArithmeticOverflows) {
  // A height of 16000 fits in 16 signed bits; the 40000 of the next line is above 32767 and ends
  // with error 6.
  EXPECT_EQ(ErrorOf([&] { DrawLine(services(), WorldPoint{-1, -8000}, {0, 8000}, 3, 0xFFFF); }), 0);
  EXPECT_EQ(ErrorOf([&] {
              DrawLine(services(), WorldPoint{-1, -20000}, {0, 20000}, 3, 0xFFFF);
            }),
            6);
}

struct CircleCase {
  float radius;
  // Empty means the same pixels as the radius 4 case, which must therefore come earlier in the
  // table.
  std::vector<Px> offsets;
};

TEST_F(DrawTest, CirclesSetExactlyTheirPixels) {
  const CircleCase cases[] = {
      {0, {{0, 0}}},
      {1, {{1, 0}, {-1, 0}, {0, 1}, {0, -1}}},
      {2,
       {{0, 2},
        {0, -2},
        {2, 0},
        {-2, 0},
        {1, 2},
        {1, -2},
        {-1, 2},
        {-1, -2},
        {2, 1},
        {2, -1},
        {-2, 1},
        {-2, -1}}},
      {4, {{4, 0},   {-4, 0},  {0, 3},  {0, -3}, {4, 1},   {4, -1}, {-4, 1},
           {-4, -1}, {1, 3},   {1, -3}, {-1, 3}, {-1, -3}, {3, 2},  {3, -2},
           {-3, 2},  {-3, -2}, {2, 2},  {2, -2}, {-2, 2},  {-2, -2}}},
      {3.5f, {}},  // rounds to 4 (half to even): the same pixels
  };
  std::vector<Px> four;
  for (const CircleCase& c : cases) {
    TestMachine machine;
    SetScreenMode(machine.services, 1);
    DrawCircle(machine.services, {100, 100}, c.radius, 2);
    const std::vector<Px> pixels = SetPixels(machine.machine.display);
    if (c.radius == 4) {
      four = pixels;
    }
    EXPECT_EQ(pixels, c.offsets.empty() ? four : Offsets({100, 100}, c.offsets)) << c.radius;
    EXPECT_EQ(PenOf(machine.services), (Px{100, 100}));
  }
  // Guards the comparison for 3.5: had the radius 4 case not run, `four` would be empty.
  EXPECT_EQ(four.size(), 20u);
}

TEST_F(DrawTest, RingOfTheGraph) {
  // Colour -1 draws in colour 3. The ring reaches 4 pixels sideways, columns 2 to 10, but 3 up and
  // down, rows 1 to 7.
  DrawCircle(services(), {6, 4}, 4, -1);
  EXPECT_EQ(DumpPixels(display(), 0, 0, 12, 8),
            "0000000000000\n"
            "0000033300000\n"
            "0003300033000\n"
            "0030000000300\n"
            "0030000000300\n"
            "0030000000300\n"
            "0003300033000\n"
            "0000033300000\n"
            "0000000000000\n");
}

TEST_F(DrawTest, CircleIsClippedToTheViewport) {
  SetGraphicsViewport(services(), 0, 0, 319, 140, -1, -1, false);
  DrawCircle(services(), {2, 139}, 4, 1);
  // The whole ring has 20 pixels. Those left of column 0 and below row 140 are dropped, not moved
  // to the edge, which leaves 9.
  EXPECT_EQ(SetPixels(display()).size(), 9u);
  EXPECT_EQ(DumpPixels(display(), 0, 135, 7, 141),
            "00000000\n"
            "01110000\n"
            "10001100\n"
            "00000010\n"
            "00000010\n"
            "00000010\n"
            "00000000\n");
}

TEST_F(DrawTest, CircleRadiusIsMeasuredAlongX) {
  SetWorldWindow(services(), 0, 0, 319, 1, false);  // y squeezed 199-fold
  // One world unit is one pixel along x and 199 along y, so a radius taken along y would be 398
  // pixels instead of 2.
  DrawCircle(services(), {100, 0.5f}, 2, 3);
  TestMachine reference;
  SetScreenMode(reference.services, 1);
  DrawCircle(reference.services, {100, 100}, 2, 3);  // 0.5 maps to row 100 (99.5 is even-rounded)
  EXPECT_EQ(SetPixels(display()), SetPixels(reference.machine.display));
}

TEST_F(DrawTest, PointsAndColours) {
  // Colour 7 is drawn as 3, and so is -1; 1 stays 1.
  DrawPoint(services(), {3, 1}, 7);
  DrawPoint(services(), {4, 1}, -1);
  DrawPoint(services(), {5, 1}, 1);
  EXPECT_EQ(DumpPixels(display(), 2, 1, 6, 1), "03310\n");
  // With the last argument true, points still count from the screen's corner, so (3,1) lies
  // outside this viewport.
  SetGraphicsViewport(services(), 10, 10, 20, 20, -1, -1, true);
  DrawPoint(services(), {3, 1}, 2);  // outside: nothing drawn, the pen moves there
  EXPECT_EQ(PixelAt(display(), 3, 1), 3);
  EXPECT_EQ(Pen(), std::make_pair(3, 1));
}

TEST(DrawErrors, TextModeBadColourBadRadius) {
  struct Case {
    const char* name;
    int mode;
    std::function<void(Services&)> draw;
    int error;
  };
  // Colour -1 is accepted elsewhere in these tests, but -2 gives error 5. Radius -0 is refused
  // like -1 although it equals the valid radius 0, so the sign itself counts. 32767.5 rounds half
  // to even to 32768, one above the 16-bit range, and gives error 6.
  const Case cases[] = {
      {"point in text mode", 0,
       [](Services& s) {
         DrawPoint(s, {1, 1}, 3);
       },
       5},
      {"line in text mode", 0,
       [](Services& s) {
         DrawLine(s, std::nullopt, {1, 1}, 3, 0xFFFF);
       },
       5},
      {"circle in text mode", 0,
       [](Services& s) {
         DrawCircle(s, {1, 1}, 2, 3);
       },
       5},
      {"circle colour -2", 1,
       [](Services& s) {
         DrawCircle(s, {1, 1}, 2, -2);
       },
       5},
      {"circle radius -1", 1,
       [](Services& s) {
         DrawCircle(s, {1, 1}, -1, 3);
       },
       5},
      {"circle radius -0", 1,
       [](Services& s) {
         DrawCircle(s, {1, 1}, -0.0f, 3);
       },
       5},
      {"circle radius 32767.5", 1,
       [](Services& s) {
         DrawCircle(s, {1, 1}, 32767.5f, 3);
       },
       6},
      {"circle radius 1e6", 1,
       [](Services& s) {
         DrawCircle(s, {1, 1}, 1e6f, 3);
       },
       6},
  };
  for (const Case& c : cases) {
    TestMachine test;
    SetScreenMode(test.services, c.mode);
    // The program must really end here, so that the error compared next comes from this draw.
    EXPECT_TRUE(test.Run([&] { c.draw(test.services); })) << c.name;
    EXPECT_EQ(test.services.termination.pendingError, c.error) << c.name;
  }
}

}  // namespace
}  // namespace polyreg

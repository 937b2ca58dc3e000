/*
 * Sets the screen mode, palette, viewport and world window on a test machine and checks the
 * graphics state, the pixels and the pending error. The settings build on one another: the mode
 * gives full-screen defaults, the viewport sets origin and spans, and the window's scales are
 * spans divided by world sizes. MapPoint turns a world point into a pixel through them and moves
 * the pen there, while ClearScreen brings the pen back to the centre. Tests of refused arguments
 * mostly take a new machine per case, because an error ends the program.
 */
#include "graphics/graphics_mode.h"

#include <gtest/gtest.h>

#include "console/text_screen.h"
#include "services/screen.h"
#include "support/test_machine.h"

namespace polyreg {
namespace {

using testing::TestMachine;

class GraphicsModeTest : public ::testing::Test {
 protected:
  GraphicsModeTest() {
    SetScreenMode(services(), 1);
  }

  Services& services() {
    return test.services;
  }
  // Returns the live state, not a copy. A test that compares before and after must copy it first.
  const GraphicsState& graphics() {
    return test.services.graphics;
  }
  // The error number the body ended the program with; 0 if it did not end.
  int ErrorOf(const std::function<void()>& body) {
    // When Run reports no end, the result is 0 even if an earlier call on this machine left an
    // error number behind.
    return test.Run(body) ? test.services.termination.pendingError : 0;
  }

  TestMachine test;
};

TEST(GraphicsModeSwitch, ResetsStateAndConsole) {
  TestMachine test;
  Services& services = test.services;
  SetScreenMode(services, 1);
  const GraphicsState& g = services.graphics;
  EXPECT_EQ(g.mode, 1);
  EXPECT_EQ(std::tie(g.viewX1, g.viewY1, g.viewX2, g.viewY2), std::make_tuple(0, 0, 319, 199));
  EXPECT_FALSE(g.viewSet);
  EXPECT_FALSE(g.windowActive);
  // The pen starts at the centre of the screen: 159.5 and 99.5 come out as 160 and 100.
  EXPECT_EQ(std::tie(g.penX, g.penY), std::make_tuple(160, 100));
  // A span is the distance from the first pixel to the last, one less than the number of pixels.
  EXPECT_EQ(std::tie(g.spanX, g.spanY), std::make_tuple(319, 199));
  EXPECT_EQ(g.palette, (std::array<std::uint8_t, 4>{0, 11, 13, 15}));
  EXPECT_EQ(test.machine.display.mode, DisplayMode::Graphics);
  EXPECT_EQ(services.console.columns, 40);
  EXPECT_EQ(services.console.textAttribute, 3);
  EXPECT_EQ(services.console.fillAttribute, 0);
}

TEST_F(GraphicsModeTest, SelectingTheModeAgainChangesNothing) {
  // These calls move palette, viewport, window, pen and one pixel away from their defaults, so a
  // second mode switch that reset them would show.
  SetPalette(services(), 1, 13);
  SetGraphicsViewport(services(), 0, 0, 319, 140, -1, -1, false);
  SetWorldWindow(services(), -1, 0, 21, 5, false);
  MapPoint(services(), 3, 4);
  SetPixel(test.machine.display, 7, 7, 2);
  // A copy is needed here: a reference would follow the change and the state would be compared
  // with itself.
  const GraphicsState before = graphics();
  const auto plane = test.machine.display.plane;

  SetScreenMode(services(), 1);

  EXPECT_EQ(test.machine.display.plane, plane);
  EXPECT_EQ(graphics().palette, before.palette);
  EXPECT_EQ(std::tie(graphics().viewY2, graphics().penX, graphics().penY, graphics().scaleX),
            std::tie(before.viewY2, before.penX, before.penY, before.scaleX));
  EXPECT_TRUE(graphics().windowActive);
}

TEST_F(GraphicsModeTest, PaletteRecoloursAttributesAndBorder) {
  // Colour -1 leaves the entry alone, so entry 2 keeps its 13.
  SetPalette(services(), 2, -1);
  // Entry 0 is the background, and changing it sets the border to the same colour.
  SetPalette(services(), 0, 1);
  SetPalette(services(), 3, 14);
  EXPECT_EQ(graphics().palette, (std::array<std::uint8_t, 4>{1, 11, 13, 14}));
  EXPECT_EQ(graphics().border, 1);
  // The display holds its own palette and border, which must follow the graphics state.
  EXPECT_EQ(test.machine.display.palette, graphics().palette);
  EXPECT_EQ(test.machine.display.border, 1);
}

TEST_F(GraphicsModeTest, PaletteErrors) {
  EXPECT_EQ(ErrorOf([&] { SetPalette(services(), 9, -1); }), 0);  // -1: no check at all
  EXPECT_EQ(ErrorOf([&] { SetPalette(services(), 4, 1); }), 5);
  // The call before has ended the program on the fixture's machine, so the next error is checked
  // on a new one.
  TestMachine other;
  SetScreenMode(other.services, 1);
  EXPECT_TRUE(other.Run([&] { SetPalette(other.services, 1, 16); }));
  EXPECT_EQ(other.services.termination.pendingError, 5);
}

// The four corners and the flag are the arguments; the rest is the state expected after the call.
struct ViewportCase {
  std::int16_t x1, y1, x2, y2;
  bool absolute;
  int penX, penY, originX, originY, spanX, spanY;
};

TEST_F(GraphicsModeTest, ViewportMovesPenAndSetsSpans) {
  // The second row swaps the corners of the first and must give the same state. For
  // (10,20)-(109,59) the centre 59.5, 39.5 becomes 60, 40, and the spans are 99 and 39. The cases
  // run on one machine, so the last row also shows that an absolute viewport takes origin, spans
  // and pen back to the full screen instead of keeping those of the row before.
  const ViewportCase cases[] = {
      {0, 0, 319, 140, false, 160, 70, 0, 0, 319, 140},
      {319, 140, 0, 0, false, 160, 70, 0, 0, 319, 140},
      {0, 0, 319, 199, false, 160, 100, 0, 0, 319, 199},
      {10, 20, 109, 59, false, 60, 40, 10, 20, 99, 39},
      {10, 20, 109, 59, true, 160, 100, 0, 0, 319, 199},
  };
  for (const ViewportCase& c : cases) {
    SetGraphicsViewport(services(), c.x1, c.y1, c.x2, c.y2, -1, -1, c.absolute);
    const GraphicsState& g = graphics();
    EXPECT_EQ(std::make_tuple(g.penX, g.penY, g.originX, g.originY, g.spanX, g.spanY),
              std::make_tuple(c.penX, c.penY, c.originX, c.originY, c.spanX, c.spanY))
        << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2 << (c.absolute ? " absolute" : "");
    EXPECT_TRUE(g.viewSet);
  }
}

TEST(GraphicsViewportErrors, BadCornersAndTextMode) {
  struct Case {
    std::int16_t x1, y1, x2, y2;
    int mode;
  };
  // In order: no width, right edge past 319, a negative corner, bottom edge past 199, no height,
  // and good corners in text mode.
  const Case cases[] = {
      {5, 5, 5, 100, 1},  {0, 0, 320, 10, 1}, {-1, 0, 10, 10, 1},
      {0, 0, 10, 200, 1}, {0, 7, 10, 7, 1},   {0, 0, 10, 10, 0},
  };
  for (const Case& c : cases) {
    TestMachine test;
    SetScreenMode(test.services, c.mode);
    EXPECT_TRUE(test.Run([&] {
      SetGraphicsViewport(test.services, c.x1, c.y1, c.x2, c.y2, -1, -1, false);
    })) << c.x1
        << "," << c.y1 << "-" << c.x2 << "," << c.y2;
    EXPECT_EQ(test.services.termination.pendingError, 5);
  }
}

TEST_F(GraphicsModeTest, ViewportFillAndBorder) {
  // Fill 1 covers columns 2 to 5 and rows 2 to 4, both ends included. Outline 2 lies one pixel
  // outside, on columns 1 and 6 and rows 1 and 5, so it takes nothing from the viewport.
  SetGraphicsViewport(services(), 2, 2, 5, 4, 1, 2, false);
  EXPECT_EQ(DumpPixels(test.machine.display, 0, 0, 7, 6),
            "00000000\n"
            "02222220\n"
            "02111120\n"
            "02111120\n"
            "02111120\n"
            "02222220\n"
            "00000000\n");
}

// At the screen's corner the outline falls off the top and left edges; a fill
// attribute above 3 counts as 3.
TEST_F(GraphicsModeTest, ViewportBorderIsCutAtTheScreenEdge) {
  // What remains of the outline is column 4 and row 3. The missing sides do not move inward, so
  // the fill still reaches column 0 and row 0.
  SetGraphicsViewport(services(), 0, 0, 3, 2, 9, 1, true);
  EXPECT_EQ(DumpPixels(test.machine.display, 0, 0, 5, 4),
            "333310\n"
            "333310\n"
            "333310\n"
            "111110\n"
            "000000\n");
}

TEST_F(GraphicsModeTest, WorldWindowIsOrderedAndScaled) {
  SetGraphicsViewport(services(), 0, 0, 319, 140, -1, -1, false);
  SetWorldWindow(services(), 10, 5, 2, 1, false);
  // Copied before the next call overwrites the state, so that both corner orders can be compared.
  const GraphicsState swapped = graphics();
  SetWorldWindow(services(), 2, 1, 10, 5, false);
  const GraphicsState& g = graphics();
  EXPECT_EQ(std::tie(swapped.worldX1, swapped.worldY1, swapped.worldX2, swapped.worldY2),
            std::tie(g.worldX1, g.worldY1, g.worldX2, g.worldY2));
  EXPECT_EQ(std::tie(swapped.scaleX, swapped.scaleY), std::tie(g.scaleX, g.scaleY));
  // The viewport's span over the window's width: 319 / (10 - 2) = 39.875. The quotients in this
  // test are exact in binary, so comparing with EXPECT_EQ needs no tolerance.
  EXPECT_EQ(g.scaleX, 319.0 / 8);
  EXPECT_EQ(g.scaleY, 140.0 / 4);
  // A new viewport keeps the window and recomputes the scales for its spans.
  SetGraphicsViewport(services(), 0, 0, 159, 99, -1, -1, false);
  EXPECT_TRUE(g.windowActive);
  EXPECT_EQ(g.scaleX, 159.0 / 8);
  EXPECT_EQ(g.scaleY, 99.0 / 4);
}

TEST(WorldWindowErrors, NoWidthNoHeightTextMode) {
  struct Case {
    float x1, y1, x2, y2;
    int mode;
  };
  // No width, no height, and a good window in text mode.
  const Case cases[] = {{1, 0, 1, 5, 1}, {0, 2, 5, 2, 1}, {0, 0, 5, 5, 0}};
  for (const Case& c : cases) {
    TestMachine test;
    SetScreenMode(test.services, c.mode);
    EXPECT_TRUE(test.Run([&] { SetWorldWindow(test.services, c.x1, c.y1, c.x2, c.y2, false); }));
    EXPECT_EQ(test.services.termination.pendingError, 5);
  }
}

struct MapCase {
  float x, y;
  int column, row;
};

// Viewport (0,0)-(319,140) under the window (0,0)-(638,280): half a pixel per
// world unit, so odd world values fall on halves, which round to even.
TEST_F(GraphicsModeTest, MapPointRoundsHalvesToEven) {
  SetGraphicsViewport(services(), 0, 0, 319, 140, -1, -1, false);
  SetWorldWindow(services(), 0, 0, 638, 280, false);
  // With the last argument of SetWorldWindow false, y grows upward: world 280 is row 0 and world 0
  // is row 140. (317,277) falls on column 158.5 and row 1.5, which become 158 and 2; (319,0) falls
  // on column 159.5, which becomes 160.
  const MapCase up[] = {
      {1, 280, 0, 0}, {3, 279, 2, 0}, {317, 277, 158, 2}, {319, 0, 160, 140}, {638, 140, 319, 70}};
  for (const MapCase& c : up) {
    const MappedPoint p = MapPoint(services(), c.x, c.y);
    EXPECT_EQ(std::make_tuple(p.x, p.y), std::make_tuple(c.column, c.row)) << c.x << "," << c.y;
  }
  SetWorldWindow(services(), 0, 0, 638, 280, true);
  // With that argument true, y grows downward and world 280 is row 140. (5,3) falls on 2.5 and
  // 1.5, and both become 2.
  const MapCase down[] = {{0, 0, 0, 0}, {0, 280, 0, 140}, {5, 3, 2, 2}};
  for (const MapCase& c : down) {
    const MappedPoint p = MapPoint(services(), c.x, c.y);
    EXPECT_EQ(std::make_tuple(p.x, p.y), std::make_tuple(c.column, c.row)) << c.x << "," << c.y;
  }
}

TEST_F(GraphicsModeTest, MapPointWithoutWindowCountsFromTheOrigin) {
  SetGraphicsViewport(services(), 10, 20, 109, 59, -1, -1, false);
  // Without a window a world unit is one pixel, y grows downward and the viewport's corner is
  // added: (2.5,0.5) rounds to (2,0) and lands on (12,20).
  const MapCase cases[] = {{0, 0, 10, 20}, {2.5f, 0.5f, 12, 20}, {-30, 100.5f, -20, 120}};
  for (const MapCase& c : cases) {
    const MappedPoint p = MapPoint(services(), c.x, c.y);
    EXPECT_EQ(std::make_tuple(p.x, p.y), std::make_tuple(c.column, c.row)) << c.x << "," << c.y;
  }
  // Outside the viewport, and LastPoint follows it there.
  const MappedPoint outside = MapPoint(services(), -30, 100.5f);
  EXPECT_FALSE(outside.inside);
  EXPECT_EQ(std::tie(graphics().penX, graphics().penY), std::make_tuple(-20, 120));
  // The right and bottom edges belong to the viewport: (99,39) is its last pixel, (109,59), and
  // one column further is outside.
  EXPECT_TRUE(MapPoint(services(), 99, 39).inside);
  EXPECT_FALSE(MapPoint(services(), 100, 39).inside);
  SetGraphicsViewport(services(), 10, 20, 109, 59, -1, -1, true);
  // An absolute viewport adds no origin, so (3,4) stays (3,4), though `inside` is still judged by
  // the viewport's corners.
  const MappedPoint absolute = MapPoint(services(), 3, 4);
  EXPECT_EQ(std::make_tuple(absolute.x, absolute.y, absolute.inside), std::make_tuple(3, 4, false));
}

TEST_F(GraphicsModeTest, MapPointOverflowsBeyondThe32BitRange) {
  // 2147483520 is the largest float below 2 to the 31st, so it is the last one in range on this
  // side.
  EXPECT_EQ(ErrorOf([&] { MapPoint(services(), 2147483520.0f, 0); }), 0);
  EXPECT_EQ(ErrorOf([&] { MapPoint(services(), 3e9f, 0); }), 6);
  // The lowest 32-bit offset is still taken; the pixel is held at the 16-bit edge.
  EXPECT_EQ(ErrorOf([&] { MapPoint(services(), -2147483648.0f, 1e9f); }), 0);
  // Being out of the 16-bit range is no error: x is held at -32768 and y at 32767.
  EXPECT_EQ(std::tie(graphics().penX, graphics().penY), std::make_tuple(-32768, 32767));
}

TEST_F(GraphicsModeTest, WindowOverflowBeyondThe32BitRange) {
  SetWorldWindow(services(), 0, 0, 1e-6f, 1, false);
  // The range applies to the scaled value, not the world value: the scale is 319 / 1e-6, about
  // 3.2e8, and times 1e4 that is about 3.2e12.
  EXPECT_EQ(ErrorOf([&] { MapPoint(services(), 1e4f, 0); }), 6);
}

TEST_F(GraphicsModeTest, ClearWithViewportKeepsTextAndTheRestOfTheScreen) {
  SetGraphicsViewport(services(), 0, 0, 319, 140, -1, -1, false);
  SetTextViewport(services(), 20, 23);
  PutChar(services(), 'A');
  // Row 150 lies below the viewport and must survive the clear. The next two pixels are on its
  // last row and in its top right corner and must go.
  SetPixel(test.machine.display, 5, 150, 2);
  SetPixel(test.machine.display, 5, 140, 2);
  SetPixel(test.machine.display, 319, 0, 1);
  const std::string text = test.Rows(20, 23);
  // Moves the pen off the centre, so that the return to (160,70) after the clear can be seen.
  MapPoint(services(), 1, 1);

  ClearScreen(services());

  EXPECT_EQ(test.Rows(20, 23), text);
  // The text cursor also stays where the A left it, in column 2 of row 20.
  EXPECT_EQ(test.Cursor(), "cursor 20,2 hidden underline\n");
  EXPECT_EQ(PixelAt(test.machine.display, 5, 150), 2);
  EXPECT_EQ(PixelAt(test.machine.display, 5, 140), 0);
  EXPECT_EQ(PixelAt(test.machine.display, 319, 0), 0);
  EXPECT_EQ(std::tie(graphics().penX, graphics().penY), std::make_tuple(160, 70));
}

TEST_F(GraphicsModeTest, ClearWithoutViewportClearsAllAndCentresThePen) {
  SetWorldWindow(services(), 0, 0, 10, 10, false);
  // The last row of the screen, which a clear of a smaller area would miss.
  SetPixel(test.machine.display, 5, 199, 2);
  MapPoint(services(), 1, 1);
  ClearScreen(services());
  EXPECT_EQ(PixelAt(test.machine.display, 5, 199), 0);
  EXPECT_EQ(std::tie(graphics().penX, graphics().penY), std::make_tuple(160, 100));
  // Clearing resets the pen but not the window, so later points are still scaled.
  EXPECT_TRUE(graphics().windowActive);
}

TEST(RoundHalfEven, Halves) {
  // Halves go to the even neighbour, 158.5 to 158 and 159.5 to 160, while values just beside a
  // half go to the nearest. -0.5 may give negative zero, which equals 0. The last two values are
  // beyond a signed 64-bit integer, so rounding by way of one would lose them.
  const std::pair<long double, long double> cases[] = {{0.5L, 0},
                                                       {1.5L, 2},
                                                       {158.5L, 158},
                                                       {159.5L, 160},
                                                       {-0.5L, 0},
                                                       {-1.5L, -2},
                                                       {2.4999L, 2},
                                                       {-2.5001L, -3},
                                                       {3.9875L, 4},
                                                       {7, 7},
                                                       {-4.5L, -4},
                                                       {1e30L, 1e30L},
                                                       {0x1p63L + 1, 0x1p63L + 1}};
  for (const auto& [value, rounded] : cases) {
    EXPECT_EQ(RoundHalfEven(value), rounded) << static_cast<double>(value);
  }
}

}  // namespace
}  // namespace polyreg

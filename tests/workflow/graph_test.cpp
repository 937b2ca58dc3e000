#include <gtest/gtest.h>

#include <set>

#include "platform/screenshot.h"
#include "support/golden_image.h"
#include "support/test_machine.h"
#include "workflow/routines.h"

namespace polyreg {
namespace {

using testing::ExpectMatchesReference;
using testing::TestMachine;

// A plot range one world unit per pixel both ways: x -10..309 over columns
// 0..319, y -20..120 over rows 140..0, so the world point (x, y) lands on
// column x + 10 and row 120 - y. Three points, and a straight curve from
// (-10, 100) to (309, 20).
WorkflowState UnitScaleGraph() {
  WorkflowState state;
  state.PointCount = 3;
  state.PointTable.x = {0, 50, 150, 250};
  state.PointTable.y = {0, 60, 30, 90};
  state.PlotRange = {-10, 309, -20, 120};
  for (int j = 0; j < kCurveSampleCount; ++j) {
    state.CurveSamples.x[j] = -10 + static_cast<float>(j) * 319.0f / 400;
    state.CurveSamples.y[j] = 100 - static_cast<float>(j) * 80.0f / 400;
  }
  return state;
}

// The 20 pixels of a ring of radius 4 around (cx, cy).
std::set<std::pair<int, int>> Ring(int cx, int cy) {
  const std::pair<int, int> quarter[] = {{4, 0}, {0, 3}, {4, 1}, {1, 3}, {3, 2}, {2, 2}};
  std::set<std::pair<int, int>> pixels;
  for (const auto& [dx, dy] : quarter) {
    for (const int sx : {-1, 1}) {
      for (const int sy : {-1, 1}) {
        pixels.insert({cx + sx * dx, cy + sy * dy});
      }
    }
  }
  return pixels;
}

std::set<std::pair<int, int>> PixelsOf(const VirtualDisplay& display, std::uint8_t attribute,
                                       int x1, int y1, int x2, int y2) {
  std::set<std::pair<int, int>> pixels;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (PixelAt(display, x, y) == attribute) {
        pixels.insert({x, y});
      }
    }
  }
  return pixels;
}

TEST(DrawGraph, PointsCurveAndAxesWhereTheRangeSaysTheyFall) {
  TestMachine test;
  WorkflowState state = UnitScaleGraph();
  DrawGraph(test.services, state);
  const VirtualDisplay& display = test.machine.display;

  EXPECT_EQ(display.mode, DisplayMode::Graphics);
  EXPECT_EQ(display.palette, (std::array<std::uint8_t, 4>{0, 13, 11, 14}));
  EXPECT_EQ(display.border, 0);
  // Rings in attribute 2 centred on the points; their centres stay empty.
  for (const auto& [cx, cy] : {std::pair{60, 60}, {160, 90}, {260, 30}}) {
    EXPECT_EQ(PixelsOf(display, 2, cx - 5, cy - 5, cx + 5, cy + 5), Ring(cx, cy)) << cx;
    EXPECT_EQ(PixelAt(display, cx, cy), 0);
  }
  // The curve from the plot's left edge to its right edge.
  EXPECT_EQ(PixelAt(display, 0, 20), 1);
  EXPECT_EQ(PixelAt(display, 319, 100), 1);
  EXPECT_EQ(PixelsOf(display, 1, 0, 0, 0, 140).size(), 1u);
  EXPECT_EQ(PixelsOf(display, 1, 319, 0, 319, 140).size(), 1u);
  // The vertical axis at column 10 is dashed from row 140 upward; the
  // horizontal one at row 120 from column 0 rightward.
  EXPECT_EQ(DumpPixels(display, 10, 124, 10, 140),
            "3\n0\n0\n0\n0\n3\n3\n3\n3\n0\n0\n0\n0\n3\n3\n3\n3\n");
  EXPECT_EQ(DumpPixels(display, 0, 120, 19, 120), "33330000333300003333\n");
  // The pen ends on the last sample; nothing but the plot is drawn.
  EXPECT_EQ(test.services.graphics.penX, 319);
  EXPECT_EQ(test.services.graphics.penY, 100);
  EXPECT_EQ(PixelsOf(display, 0, 0, 141, 319, 199).size(), 320u * 59);
  EXPECT_EQ(test.Cursor(), "cursor 20,1 hidden underline\n");
  ExpectMatchesReference(RenderScreen(display), "graph_unit_scale");
}

TEST(DrawGraph, AxesOnlyWhereTheLimitsProductIsNegative) {
  struct Case {
    PlotRange range;
    bool vertical, horizontal;
  };
  const Case cases[] = {
      {{-10, 309, -20, 120}, true, true},
      {{-10, 309, 0, 140}, true, false},  // a limit exactly 0: no axis on the edge
      {{0, 319, -20, 120}, false, true},
      {{10, 329, 20, 160}, false, false},
  };
  for (const Case& c : cases) {
    TestMachine test;
    WorkflowState state;
    state.PlotRange = c.range;
    state.CurveSamples.x.fill(1e6f);  // far off the plot: nothing of the curve shows
    state.CurveSamples.y.fill(1e6f);
    DrawGraph(test.services, state);
    const VirtualDisplay& display = test.machine.display;
    // Where drawn, the axes start with a dash at the plot's bottom and left edges.
    if (c.vertical) {
      EXPECT_EQ(PixelAt(display, static_cast<int>(-c.range.xMin), 140), 3);
    }
    if (c.horizontal) {
      EXPECT_EQ(PixelAt(display, 0, static_cast<int>(c.range.yMax)), 3);
    }
    // 72 dashed pixels of the vertical axis, 160 of the horizontal one; where
    // they cross (dash 20 of the one, 10 of the other) only the horizontal sets.
    const std::size_t expected = (c.vertical ? 72u : 0u) + (c.horizontal ? 160u : 0u);
    EXPECT_EQ(PixelsOf(display, 3, 0, 0, 319, 140).size(), expected) << c.range.xMin;
  }
}

TEST(DrawGraph, RangeWithoutWidthOrHeightIsAnIllegalFunctionCall) {
  for (const PlotRange range : {PlotRange{3, 3, 0, 5}, PlotRange{0, 5, 2, 2}}) {
    TestMachine test;
    WorkflowState state;
    state.PointCount = 1;
    state.PointTable.x[1] = 3;
    state.PointTable.y[1] = 2;
    state.PlotRange = range;
    std::optional<Image> screen;
    std::array<std::uint8_t, 4> palette{};
    test.services.termination.beforeRestore.Add([&](const VirtualDisplay& display) {
      screen = RenderScreen(display);
      palette = display.palette;
    });
    EXPECT_EQ(test.Run([&] { DrawGraph(test.services, state); }), 0);
    EXPECT_EQ(test.services.termination.pendingError, 5);
    EXPECT_NE(
        test.Transcript().find("Illegal function call in module KESTORAN at address 0109:0060"),
        std::string::npos)
        << test.Transcript();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->width, 320);
    EXPECT_EQ(palette, (std::array<std::uint8_t, 4>{0, 13, 11, 14}));
    // Only the report's text is on the screen: its rows lie under the plot.
    for (int y = 0; y < 8 * 19; ++y) {
      for (int x = 0; x < 320; ++x) {
        ASSERT_EQ(screen->At(x, y), (Rgb{0, 0, 0})) << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace polyreg

// Whole sessions through the headless frontend, from the title to the graph
// and the commands under it.
#include <gtest/gtest.h>

#include <string>

#include "platform/screenshot.h"
#include "support/golden_image.h"
#include "support/screen_fixtures.h"
#include "support/test_machine.h"
#include "workflow/routines.h"

namespace polyreg {
namespace {

using testing::ExpectMatchesReference;
using testing::TestMachine;

// One run of the workflow. Each Type() is a burst that arrives at one wait for
// keys; when they run out the program ends at its next key wait. The screen as
// the program left it (before the display is put back) is kept.
struct Session {
  Session() {
    pc.services.termination.beforeRestore.Add(
        [this](const VirtualDisplay& display) { lastScreen = display; });
  }

  Session& Type(std::string_view keys) {
    pc.frontend.Type(keys);
    return *this;
  }
  // Points x = 0, 10, 20 and order 2, then the key for the graph.
  Session& ThreePointGraph() {
    return Type("0,1\r").Type("10,4\r").Type("20,2\r").Type("0,0\r").Type("2\r").Type(" ");
  }
  std::optional<int> Run() {
    return pc.Run([this] { RunWorkflow(pc.services, state); });
  }
  std::string Rows(int first, int last) const {
    return DumpRows(lastScreen, first, last);
  }

  TestMachine pc;
  WorkflowState state;
  VirtualDisplay lastScreen;
};

using testing::kGraphPrompt;

// Rows 20 to 23 of the graph screen: the text printed there in attribute 3
// (trailing blanks included), the cells never written in attribute 0.
std::string GraphRows(const std::string& r20, const std::string& r21, const std::string& r22,
                      const std::string& r23) {
  std::string dump;
  int row = 20;
  for (const std::string& text : {r20, r21, r22, r23}) {
    const std::string blank = std::to_string(40 - text.size());
    dump += std::to_string(row++) + "|" + text.substr(0, text.find_last_not_of(' ') + 1) + "\n  |" +
            (text.empty() ? "00*40" : "03*" + std::to_string(text.size()) + " 00*" + blank) + "\n";
  }
  return dump;
}

TEST(CommandLoop, GraphOfAFitWithThePromptUnderIt) {
  Session session;
  session.ThreePointGraph();
  EXPECT_EQ(session.Run(), 0);  // the input ends at the command loop's key wait
  const VirtualDisplay& screen = session.lastScreen;
  EXPECT_EQ(screen.mode, DisplayMode::Graphics);
  EXPECT_EQ(session.Rows(20, 23), GraphRows(kGraphPrompt, "", "", ""));
  const PlotRange& range = session.state.PlotRange;
  EXPECT_EQ(std::make_pair(range.xMin, range.xMax), std::make_pair(-1.0f, 21.05f));
  // x = 0 lies at column R(319 / 22.05) = 14: the dashed vertical axis from row 140
  // up. All y limits are positive: no horizontal axis.
  EXPECT_EQ(DumpPixels(screen, 14, 133, 14, 140), "0\n0\n0\n0\n3\n3\n3\n3\n");
  // Rings around the points at columns R(x + 1) * 319 / 22.05: 14, 159 and 304.
  for (const int column : {14, 159, 304}) {
    int ring = 0;
    for (int y = 0; y <= 140; ++y) {
      ring += PixelAt(screen, column - 4, y) == 2 ? 1 : 0;
    }
    EXPECT_GE(ring, 2) << column;  // the ring's left edge, partly under the curve
  }
  // The curve runs from the left edge to the right edge of the plot.
  int left = 0;
  int right = 0;
  for (int y = 0; y <= 140; ++y) {
    left += PixelAt(screen, 0, y) == 1 ? 1 : 0;
    right += PixelAt(screen, 319, y) == 1 ? 1 : 0;
  }
  EXPECT_GE(left, 1);
  EXPECT_GE(right, 1);
  ExpectMatchesReference(RenderScreen(screen), "graph_three_points");
}

TEST(CommandLoop, YEvaluatesTwiceUnderTheGraph) {
  Session session;
  session.ThreePointGraph().Type("y").Type("10\r").Type("Y").Type("0\r");
  EXPECT_EQ(session.Run(), 0);
  EXPECT_EQ(session.Rows(20, 23), GraphRows("Y (  0 ) =   1 ", "", kGraphPrompt, ""));
  EXPECT_NE(session.pc.Transcript().find(
                kGraphPrompt + "\n\n\n\nX =  ? 10\n\nY (  10 ) =   4 \n\n" + kGraphPrompt +
                "\n\n\n\nX =  ? 0\n\nY (  0 ) =   1 \n\n" + kGraphPrompt + "\n"),
            std::string::npos)
      << session.pc.Transcript();
}

TEST(CommandLoop, UnknownKeysBeepAndPromptAgain) {
  Session session;
  session.ThreePointGraph().Type("x");
  session.pc.frontend.Press(ExtendedKey(59));  // F1: a key text of two characters
  const int bells = session.pc.frontend.bellCount();
  EXPECT_EQ(session.Run(), 0);
  EXPECT_EQ(session.pc.frontend.bellCount(), bells + 2);
  EXPECT_EQ(session.Rows(20, 23), GraphRows("", "", kGraphPrompt, ""));
  EXPECT_NE(session.pc.Transcript().find(kGraphPrompt + "\n\n\n\n\a" + kGraphPrompt + "\n\n\n\n\a" +
                                         kGraphPrompt + "\n"),
            std::string::npos);
}

TEST(CommandLoop, EEndsAtOnceAndRestoresTheDisplay) {
  Session session;
  session.ThreePointGraph().Type("e").Type("more keys never read");
  EXPECT_EQ(session.Run(), 0);
  EXPECT_EQ(session.lastScreen.mode, DisplayMode::Graphics);
  const VirtualDisplay& display = session.pc.machine.display;
  EXPECT_EQ(display.mode, DisplayMode::Text);
  EXPECT_EQ(display.columns, 80);
  EXPECT_EQ(session.pc.Rows(1, 1), "01|\n  |07*80\n");
  EXPECT_EQ(session.pc.Cursor(), "cursor 1,1 visible underline\n");
  EXPECT_EQ(session.pc.frontend.PendingBursts(), 1u);
  EXPECT_EQ(
      session.pc.Transcript().substr(session.pc.Transcript().size() - kGraphPrompt.size() - 4),
      kGraphPrompt + "\n\n\n\n");
}

// O keeps the points and the x limits and starts the y limits again from the
// data: the second graph is exactly the graph a fresh run with that order draws.
TEST(CommandLoop, OFitsTheSamePointsWithAnotherOrder) {
  Session again;
  again.ThreePointGraph().Type("O").Type("1\r").Type(" ");
  EXPECT_EQ(again.Run(), 0);
  Session fresh;
  fresh.Type("0,1\r").Type("10,4\r").Type("20,2\r").Type("0,0\r").Type("1\r").Type(" ");
  EXPECT_EQ(fresh.Run(), 0);
  EXPECT_EQ(again.state.PointCount, 3);
  EXPECT_EQ(again.state.FitOrder, 1);
  EXPECT_EQ(std::tie(again.state.PlotRange.xMin, again.state.PlotRange.xMax,
                     again.state.PlotRange.yMin, again.state.PlotRange.yMax),
            std::tie(fresh.state.PlotRange.xMin, fresh.state.PlotRange.xMax,
                     fresh.state.PlotRange.yMin, fresh.state.PlotRange.yMax));
  EXPECT_EQ(RenderScreen(again.lastScreen), RenderScreen(fresh.lastScreen));
  // The title and the order prompt came back without a new point entry.
  const std::string transcript = again.pc.Transcript();
  const std::string title = "***   POLYNOMIAL REGRESSION   ***";
  const std::size_t second = transcript.find(title, transcript.find(title) + 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(transcript.find("Data Point", second), std::string::npos);
  EXPECT_NE(transcript.find("Polynomial Order =  ? 1", second), std::string::npos);
}

// N starts over with a new data set: the graph is that of a fresh run.
TEST(CommandLoop, NStartsANewDataSet) {
  Session next;
  next.ThreePointGraph().Type("n").Type("1,1\r").Type("2,3\r").Type("0,0\r").Type("1\r").Type(" ");
  EXPECT_EQ(next.Run(), 0);
  Session fresh;
  fresh.Type("1,1\r").Type("2,3\r").Type("0,0\r").Type("1\r").Type(" ");
  EXPECT_EQ(fresh.Run(), 0);
  EXPECT_EQ(next.state.PointCount, 2);
  EXPECT_EQ(std::tie(next.state.PlotRange.xMin, next.state.PlotRange.xMax,
                     next.state.PlotRange.yMin, next.state.PlotRange.yMax),
            std::tie(fresh.state.PlotRange.xMin, fresh.state.PlotRange.xMax,
                     fresh.state.PlotRange.yMin, fresh.state.PlotRange.yMax));
  EXPECT_EQ(RenderScreen(next.lastScreen), RenderScreen(fresh.lastScreen));
}

// A single point: the fit of order 0 works, the graph has no width.
TEST(CommandLoop, ZeroWidthRangeFailsOnTheGraphScreen) {
  Session session;
  session.Type("3,2\r").Type("0,0\r").Type("0\r").Type(" ").Type("k");
  EXPECT_EQ(session.Run(), 0);
  EXPECT_EQ(session.pc.services.termination.pendingError, 5);
  EXPECT_EQ(session.lastScreen.mode, DisplayMode::Graphics);
  EXPECT_EQ(session.lastScreen.palette, (std::array<std::uint8_t, 4>{0, 13, 11, 14}));
  // In rows 20 to 23: the report, an empty line and the key prompt; the line end
  // after the key has scrolled the report's first row out.
  EXPECT_EQ(session.Rows(20, 23), GraphRows(" at address 0109:0060", "", testing::kHitAnyKey, ""));
  EXPECT_NE(session.pc.Transcript().find(
                "\nIllegal function call in module KESTORAN at address 0109:0060\n"),
            std::string::npos);
  for (int y = 0; y <= 140; ++y) {
    for (int x = 0; x < 320; ++x) {
      ASSERT_EQ(PixelAt(session.lastScreen, x, y), 0) << x << "," << y;
    }
  }
  EXPECT_EQ(session.pc.machine.display.mode, DisplayMode::Text);
}

}  // namespace
}  // namespace polyreg

/*
 * Runs EnterPoints and FindPlotRange on a simulated machine and checks the screen, the transcript
 * and the WorkflowState they fill. Typed lines are queued before Run starts, and a snapshot of the
 * recorded rows is kept for each wait. Run gives no value when the routine finishes and 0 when an
 * error ends the program. EnterPoints stores pairs in PointTable from index 1; FindPlotRange turns
 * such points into PlotRange and DataYRange.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/test_machine.h"
#include "support/workflow_points.h"
#include "workflow/routines.h"

namespace polyreg {
namespace {

using testing::TestMachine;

// The title and the point entry, with the entry area rows 12 to 14 recorded at
// every wait for keys.
struct Entry {
  Entry() {
    pc.frontend.recordFirstRow = 12;
    pc.frontend.recordLastRow = 14;
  }

  // The title comes first because it leaves the cursor on row 6, which puts the first question on
  // row 12.
  std::optional<int> Run() {
    return pc.Run([&] {
      ShowTitle(pc.services, state);
      EnterPoints(pc.services, state);
    });
  }

  TestMachine pc;
  WorkflowState state;
};

// Each row gives its text and then its attribute run, 1F over all 80 columns; callers append the
// cursor line.
std::string EntryRows(const std::string& row12, const std::string& row13,
                      const std::string& row14) {
  return "12|" + row12 + "\n  |1F*80\n13|" + row13 + "\n  |1F*80\n14|" + row14 + "\n  |1F*80\n";
}

// Prompts start in column 15, so "Data Point 1 =  ?" ends in column 31 and the cursor waits in
// column 33.
const std::string kZone = std::string(14, ' ');

TEST(EnterPoints, PromptsForPointsUntilZeroZero) {
  Entry entry;
  entry.pc.Type("1.5,-2\r");
  entry.pc.Type("0,5\r");
  entry.pc.Type("-0,0\r");  // minus zero is zero
  EXPECT_EQ(entry.Run(), std::nullopt);
  EXPECT_EQ(entry.pc.Rows(5, 11),
            "05|\n  |1F*80\n"
            "06|              Enter Data in Any Order as ( X, Y ) ...\n  |1F*80\n"
            "07|\n  |1F*80\n"
            "08|              Enter ( 0,0 ) to Stop the Data Entry\n  |1F*80\n"
            "09|              and Start the Calculations ...\n  |1F*80\n"
            "10|\n  |1F*80\n"
            "11|\n  |1F*80\n");
  // One snapshot per typed line, taken before its echo. From the second on, the prompt sits on row
  // 14 with the answered line on row 12.
  const std::vector<std::string> expected = {
      EntryRows(kZone + "Data Point 1 =  ?", "", "") + "cursor 12,33 visible underline\n",
      EntryRows(kZone + "Data Point 1 =  ? 1.5,-2", "", kZone + "Data Point 2 =  ?") +
          "cursor 14,33 visible underline\n",
      EntryRows(kZone + "Data Point 2 =  ? 0,5", "", kZone + "Data Point 3 =  ?") +
          "cursor 14,33 visible underline\n",
  };
  EXPECT_EQ(entry.pc.frontend.snapshots, expected);
  EXPECT_EQ(entry.state.PointCount, 2);
  EXPECT_EQ(entry.state.PointTable.x[1], 1.5);
  EXPECT_EQ(entry.state.PointTable.y[1], -2);
  EXPECT_EQ(entry.state.PointTable.x[2], 0);  // one zero is a point
  EXPECT_EQ(entry.state.PointTable.y[2], 5);
}

TEST(EnterPoints, ShowsARejectedLineAndAsksAgainForTheSamePoint) {
  Entry entry;
  entry.pc.Type("5\r");
  // The line before lacks a second value; this one has a value beyond the double range, so
  // "Overflow" precedes the redo message.
  entry.pc.Type("1E999,1\r");
  entry.pc.Type("3,4\r");
  entry.pc.Type("0,0\r");
  EXPECT_EQ(entry.Run(), std::nullopt);
  // The retry prompt is a bare question mark in column 1, so the cursor waits in column 3 instead
  // of 33.
  const std::vector<std::string> expected = {
      EntryRows(kZone + "Data Point 1 =  ?", "", "") + "cursor 12,33 visible underline\n",
      EntryRows("", "Redo from start", "?") + "cursor 14,3 visible underline\n",
      EntryRows("Overflow", "Redo from start", "?") + "cursor 14,3 visible underline\n",
      EntryRows("? 3,4", "", kZone + "Data Point 2 =  ?") + "cursor 14,33 visible underline\n",
  };
  EXPECT_EQ(entry.pc.frontend.snapshots, expected);
  EXPECT_EQ(entry.state.PointCount, 1);
  EXPECT_EQ(entry.state.PointTable.x[1], 3);
  EXPECT_EQ(entry.state.PointTable.y[1], 4);
}

// The table holds 50 points; after the 50th, further pairs are refused with a
// message until ( 0,0 ) ends the entry.
TEST(EnterPoints, RefusesPointsBeyondTheFiftieth) {
  Entry entry;
  for (int i = 1; i <= 50; ++i) {
    entry.pc.Type(std::to_string(i) + "," + std::to_string(-i) + "\r");
  }
  entry.pc.Type("99,99\r");
  entry.pc.Type("0,0\r");
  EXPECT_EQ(entry.Run(), std::nullopt);
  EXPECT_EQ(entry.state.PointCount, 50);
  EXPECT_EQ(entry.state.PointTable.x[50], 50);
  EXPECT_EQ(entry.state.PointTable.y[50], -50);
  const std::string full = kZone + "The Table is Full (50 Points): Enter ( 0,0 )";
  const auto& snapshots = entry.pc.frontend.snapshots;
  ASSERT_EQ(snapshots.size(), 52u);
  // Index 50 is the wait before 99,99 is read: the notice shows once the 50th point is stored.
  // Index 51 follows the refusal, still asking for point 51.
  EXPECT_EQ(snapshots[50],
            EntryRows("", full, kZone + "Data Point 51 =  ?") + "cursor 14,34 visible underline\n");
  EXPECT_EQ(snapshots[51],
            EntryRows("", full, kZone + "Data Point 51 =  ?") + "cursor 14,34 visible underline\n");
}

TEST(EnterPoints, EndsWithAnErrorWhenRedirectedInputRunsOut) {
  TestMachine pc({false, false}, true);
  WorkflowState state;
  // The input stops after the second line's comma with no line end, so it runs out within an
  // answer.
  pc.Type("1,2\n3,");
  EXPECT_EQ(pc.Run([&] { EnterPoints(pc.services, state); }), 0);
  EXPECT_EQ(pc.Transcript(),
            kZone + "Enter Data in Any Order as ( X, Y ) ...\n\n" + kZone +
                "Enter ( 0,0 ) to Stop the Data Entry\n" + kZone +
                "and Start the Calculations ...\n" + kZone + "Data Point 1 =  ? 1,2\n\n" + kZone +
                "Data Point 2 =  ? 3,\n"
                "Input past end of file in module KESTORAN at address 0102:0033\n");
}

struct RangeCase {
  std::vector<std::pair<double, double>> points;
  PlotRange range;
};

TEST(FindPlotRange, GivesTheDataLimitsWithXMargins) {
  // The lower margin is 5% of the width, the upper one 5% of the width already widened: for x from
  // 0 to 20, 0 - 1 = -1, then 20 + 0.05 * 21 = 21.05. The y limits get no margin.
  const RangeCase cases[] = {
      {{{0, 1}, {20, 3}}, {-1, 21.05f, 1, 3}},
      {{{20, 3}, {0, -1}, {10, 7}}, {-1, 21.05f, -1, 7}},
      {{}, {0, 0, 0, 0}},                // slot 1 holds the pair (0, 0)
      {{{5, 2}, {5, 9}}, {5, 5, 2, 9}},  // one x: no width
      {{{-4, 0}, {36, 0}}, {-6, 38.1f, 0, 0}},
  };
  for (const RangeCase& c : cases) {
    testing::TestMachine pc;
    WorkflowState state = testing::StateWithPoints(c.points);
    FindPlotRange(pc.services, state);
    const PlotRange& r = state.PlotRange;
    EXPECT_EQ(r.xMin, c.range.xMin) << c.points.size();
    EXPECT_EQ(r.xMax, c.range.xMax);
    EXPECT_EQ(r.yMin, c.range.yMin);
    EXPECT_EQ(r.yMax, c.range.yMax);
    EXPECT_EQ(state.DataYRange.yMin, c.range.yMin);
    EXPECT_EQ(state.DataYRange.yMax, c.range.yMax);
  }
}

struct OverflowCase {
  std::vector<std::pair<double, double>> points;
  const char* address;
};

TEST(FindPlotRange, OverflowsBeyondTheSingleRange) {
  // A single ends near 3.4e38. In the last case the width 4.3e38 does not fail by itself and the
  // lower limit -1.215e38 fits, but the upper limit comes to about 3.53e38.
  const OverflowCase cases[] = {
      {{{1e39, 0}}, "0103:0010"},                  // the first point
      {{{0, 0}, {0, -1e39}}, "0103:0023"},         // a new extreme
      {{{-3.3e38, 0}, {3.3e38, 0}}, "0103:0031"},  // the lower margin
      {{{-1e38, 0}, {3.3e38, 0}}, "0103:0032"},    // the upper margin
  };
  for (const OverflowCase& c : cases) {
    testing::TestMachine pc({false, false});
    WorkflowState state = testing::StateWithPoints(c.points);
    EXPECT_EQ(pc.Run([&] { FindPlotRange(pc.services, state); }), 0);
    EXPECT_EQ(pc.Transcript(),
              std::string("\nOverflow in module KESTORAN at address ") + c.address + "\n");
  }
}

}  // namespace
}  // namespace polyreg

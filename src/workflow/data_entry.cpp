#include "console/arithmetic.h"
#include "console/print.h"
#include "console/text_screen.h"
#include "keyboard/line_input.h"
#include "services/screen.h"
#include "workflow/routines.h"
#include "workflow/step_location.h"

// The point table holds 50 points (slots 1 to 50). Once it is full, the entry
// refuses further points: before each further prompt the line
// kTableFullMessage says so, and a pair typed there is read into a scratch pair
// and only ends the entry if it is (0, 0); any other pair is dropped and the
// message and the prompt come again. The pair that ends a full table is not
// kept (it has no slot and nothing reads it afterwards).

namespace polyreg {
namespace {

constexpr const char* kTableFullMessage = "The Table is Full (50 Points): Enter ( 0,0 )";

constexpr InputDescriptor kPointDescriptor{
    3, 0, {InputTargetType::Double, InputTargetType::Double}};

void PrintInstructions(Services& services) {
  using enum PrintSeparator;
  PrintIndented(services, "Enter Data in Any Order as ( X, Y ) ...", LineEnd);
  PrintItem(services, "", LineEnd);
  PrintIndented(services, "Enter ( 0,0 ) to Stop the Data Entry", LineEnd);
  PrintIndented(services, "and Start the Calculations ...", LineEnd);
}

void PromptPoint(Services& services, std::int16_t number) {
  using enum PrintSeparator;
  PrintIndented(services, "Data Point", Semicolon);
  PrintItem(services, number, Semicolon);
  PrintItem(services, "=  ", Semicolon);
}

// Rounds a point's coordinate to a single plot limit.
float Limit(Services& services, int step, int subStep, double value) {
  MarkStep(services, Routine::FindPlotRange, Step(step, subStep));
  return StoreSingle(services, value);
}

}  // namespace

void EnterPoints(Services& services, WorkflowState& state) {
  PrintInstructions(services);
  MarkStep(services, Routine::EnterPoints, Step(2));
  SetTextViewport(services, 12, 24);
  ClearScreen(services);
  SetTextViewport(services, 12, 14);
  double scratchX = 0;
  double scratchY = 0;
  for (;;) {
    state.PointCount = static_cast<std::int16_t>(state.PointCount + 1);
    const bool tableFull = state.PointCount > kMaxPoints;
    if (tableFull) {
      PrintIndented(services, kTableFullMessage, PrintSeparator::LineEnd);
    }
    double& x = tableFull ? scratchX : state.PointTable.x[state.PointCount];
    double& y = tableFull ? scratchY : state.PointTable.y[state.PointCount];
    PromptPoint(services, state.PointCount);
    MarkStep(services, Routine::EnterPoints, Step(3, 3));
    InputStatement(services, "", kPointDescriptor, {&x, &y});
    PrintItem(services, "", PrintSeparator::LineEnd);
    if (x == 0 && y == 0) {
      break;
    }
    if (tableFull) {
      state.PointCount = static_cast<std::int16_t>(state.PointCount - 1);  // the pair is refused
    }
  }
  state.PointCount = static_cast<std::int16_t>(state.PointCount - 1);
}

void FindPlotRange(Services& services, WorkflowState& state) {
  const PointTable& points = state.PointTable;
  PlotRange& range = state.PlotRange;
  range.xMin = Limit(services, 1, 0, points.x[1]);
  range.xMax = Limit(services, 1, 0, points.x[1]);
  range.yMin = Limit(services, 1, 0, points.y[1]);
  range.yMax = Limit(services, 1, 0, points.y[1]);
  for (int j = 2; j <= state.PointCount; ++j) {
    if (points.x[j] < range.xMin) {
      range.xMin = Limit(services, 2, 1, points.x[j]);
    }
    if (points.x[j] > range.xMax) {
      range.xMax = Limit(services, 2, 2, points.x[j]);
    }
    if (points.y[j] < range.yMin) {
      range.yMin = Limit(services, 2, 3, points.y[j]);
    }
    if (points.y[j] > range.yMax) {
      range.yMax = Limit(services, 2, 4, points.y[j]);
    }
  }
  MarkStep(services, Routine::FindPlotRange, Step(3, 1));
  range.xMin = StoreSingle(
      services, Extended{range.xMin} - (Extended{range.xMax} - Extended{range.xMin}) / 20);
  MarkStep(services, Routine::FindPlotRange, Step(3, 2));
  range.xMax = StoreSingle(
      services, Extended{range.xMax} + (Extended{range.xMax} - Extended{range.xMin}) / 20);
  state.DataYRange.yMin = range.yMin;
  state.DataYRange.yMax = range.yMax;
}

}  // namespace polyreg

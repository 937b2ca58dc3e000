// The fitted polynomial at one x, the 401 samples of the curve with the y
// limits they widen, the wait for the key that leads to the graph, and the
// dialogue of command Y.
#include "console/arithmetic.h"
#include "console/print.h"
#include "console/text_screen.h"
#include "keyboard/keyboard.h"
#include "keyboard/line_input.h"
#include "services/screen.h"
#include "workflow/routines.h"
#include "workflow/step_location.h"

namespace polyreg {
namespace {

constexpr InputDescriptor kEvalXDescriptor{2, 0, {InputTargetType::Single}};

}  // namespace

// Ascending powers with the running power kept in single precision (not
// Horner's scheme); each term is added in extended precision and the sum
// rounded to single.
void EvaluatePolynomial(Services& services, WorkflowState& state) {
  const int m = state.FitOrder;
  const int c = state.RhsColumn;
  state.EvalY = 0;
  float power = 1;
  MarkStep(services, Routine::EvaluatePolynomial, Step(2));
  for (int k = 0; k <= m; ++k) {
    state.EvalY = StoreSingle(services, state.EvalY + Extended{power} * state.NormalMatrix[k][c]);
    if (k < m) {
      power = StoreSingle(services, Extended{power} * state.EvalX);
    }
  }
}

// Polls as a key wait must, but rests in the frontend between empty polls, so
// a program waiting for a key uses no processor time.
void WaitForKey(Services& services, WorkflowState& state) {
  for (;;) {
    state.KeyText = PollKey(services);
    if (!state.KeyText.empty()) {
      return;
    }
    RestUntilKey(services);
  }
}

void SampleCurve(Services& services, WorkflowState& state) {
  using enum PrintSeparator;
  PlotRange& range = state.PlotRange;
  MarkStep(services, Routine::SampleCurve, Step(1));
  SetTextViewport(services, 20, 24);
  PrintIndented(services, "( computing ... ) ", LineEnd);
  PrintItem(services, "", LineEnd);

  MarkStep(services, Routine::SampleCurve, Step(4));
  const float step = StoreSingle(services, (Extended{range.xMax} - range.xMin) / 400);
  for (int j = 0; j < kCurveSampleCount; ++j) {
    MarkStep(services, Routine::SampleCurve, Step(5, 1));
    state.EvalX = StoreSingle(services, Extended{static_cast<float>(j)} * step + range.xMin);
    EvaluatePolynomial(services, state);
    state.CurveSamples.x[j] = state.EvalX;
    state.CurveSamples.y[j] = state.EvalY;
    if (state.EvalY < range.yMin) {
      range.yMin = state.EvalY;
    }
    if (state.EvalY > range.yMax) {
      range.yMax = state.EvalY;
    }
  }

  // The lower margin first; the upper one is taken of the widened span.
  MarkStep(services, Routine::SampleCurve, Step(6, 1));
  range.yMin = StoreSingle(services, range.yMin - (Extended{range.yMax} - range.yMin) / 40);
  MarkStep(services, Routine::SampleCurve, Step(6, 2));
  range.yMax = StoreSingle(services, range.yMax + (Extended{range.yMax} - range.yMin) / 40);

  ClearScreen(services);
  PrintIndented(services, "Press Any Key for the", LineEnd);
  PrintIndented(services, "Graph and the Y Computations ...", LineEnd);
  WaitForKey(services, state);
}

void AskAndEvaluate(Services& services, WorkflowState& state) {
  using enum PrintSeparator;
  PrintItem(services, "X =  ", Semicolon);
  MarkStep(services, Routine::AskAndEvaluate, Step(2));
  InputStatement(services, "", kEvalXDescriptor, {&state.EvalX});
  PrintItem(services, "", LineEnd);
  EvaluatePolynomial(services, state);
  PrintItem(services, "Y ( ", Semicolon);
  PrintItem(services, state.EvalX, Semicolon);
  PrintItem(services, ") =  ", Semicolon);
  PrintItem(services, state.EvalY, LineEnd);
  PrintItem(services, "", LineEnd);
}

}  // namespace polyreg

#include <gtest/gtest.h>

#include <vector>

#include "console/print.h"
#include "console/text_screen.h"
#include "support/test_machine.h"
#include "workflow/routines.h"

namespace polyreg {
namespace {

using testing::TestMachine;

// A fitted polynomial, as FitPolynomial leaves it, over a plot range.
WorkflowState FittedState(const std::vector<double>& coefficients, PlotRange range = {}) {
  WorkflowState state;
  const int order = static_cast<int>(coefficients.size()) - 1;
  state.FitOrder = static_cast<std::int16_t>(order);
  state.RhsColumn = static_cast<std::int16_t>(order + 1);
  for (int k = 0; k <= order; ++k) {
    state.NormalMatrix[k][order + 1] = coefficients[k];
  }
  state.PlotRange = range;
  return state;
}

TEST(EvaluatePolynomial, AscendingPowersInSinglePrecision) {
  struct Case {
    const char* name;
    std::vector<double> coefficients;
    float x;
    float y;
  };
  const Case cases[] = {
      {"2x at 2", {0, 2}, 2, 4},
      {"no terms", {}, 5, 0},
      // 4097^2 = 16785409 needs 25 bits: the running power rounds it to 16785408,
      // so the terms cancel (Horner's scheme or a double power would give 1).
      {"running power rounded", {-16785408, 0, 1}, 4097, 0},
      // Each partial sum is rounded to single: 2^24 + 1 stays 2^24, twice.
      {"partial sums rounded", {16777216, 1, 1}, 1, 16777216},
  };
  for (const Case& c : cases) {
    TestMachine tm;
    WorkflowState state = FittedState(c.coefficients);
    state.EvalX = c.x;
    ASSERT_FALSE(tm.Run([&] { EvaluatePolynomial(tm.services, state); })) << c.name;
    EXPECT_EQ(state.EvalY, c.y) << c.name;
  }
}

TEST(SampleCurve, WidensTheYLimitsByTheCurveAndTheMargins) {
  struct Case {
    const char* name;
    std::vector<double> coefficients;
    PlotRange range;  // the y limits are those of the data
    float yMin;
    float yMax;
  };
  const Case cases[] = {
      {"curve inside the data", {5}, {-1, 21.05f, 0, 10}, -0.25f, 10.25625f},
      {"negative order: the polynomial 0", {}, {-1, 21.05f, 5, 10}, -0.25f, 10.25625f},
      {"curve beyond the data", {0, 1}, {-1, 21.05f, 0, 20}, -1.55125f, 21.61503f},
  };
  for (const Case& c : cases) {
    TestMachine tm;
    WorkflowState state = FittedState(c.coefficients, c.range);
    tm.frontend.Type("g");
    ASSERT_FALSE(tm.Run([&] { SampleCurve(tm.services, state); })) << c.name;
    EXPECT_EQ(state.PlotRange.yMin, c.yMin) << c.name;
    EXPECT_EQ(state.PlotRange.yMax, c.yMax) << c.name;
    EXPECT_EQ(state.PlotRange.xMin, c.range.xMin) << c.name;
    EXPECT_EQ(state.PlotRange.xMax, c.range.xMax) << c.name;
  }
}

// 401 samples from xMin by a step rounded to single: the last one misses xMax
// by the rounding of the step.
TEST(SampleCurve, SamplesTheWholeXRange) {
  TestMachine tm;
  WorkflowState state = FittedState({1, 0, 1}, {-1.5f, 31.575f, 0, 0});
  tm.frontend.Type("g");
  ASSERT_FALSE(tm.Run([&] { SampleCurve(tm.services, state); }));
  const CurveSamples& samples = state.CurveSamples;
  EXPECT_EQ(samples.x[0], -1.5f);
  EXPECT_EQ(samples.y[0], 3.25f);
  EXPECT_EQ(samples.x[200], 15.037501f);
  EXPECT_EQ(samples.x[400], 31.575003f);
  EXPECT_NE(samples.x[400], state.PlotRange.xMax);
  EXPECT_EQ(samples.y[400], 997.9808f);
}

TEST(SampleCurve, ScreenUnderTheTable) {
  TestMachine tm;
  WorkflowState state = FittedState({0, 2}, {-1, 21.05f, 0, 20});
  ShowTitle(tm.services, state);
  SetTextViewport(tm.services, 6, 24);
  ReportCoefficients(tm.services, state);
  tm.frontend.Type("g");
  ASSERT_FALSE(tm.Run([&] { SampleCurve(tm.services, state); }));
  EXPECT_EQ(tm.Rows(9, 10),
            "09|                 1           2\n  |1F*80\n"
            "10|\n  |1F*80\n");
  EXPECT_EQ(tm.Rows(20, 22),
            "20|              Press Any Key for the\n  |1F*80\n"
            "21|              Graph and the Y Computations ...\n  |1F*80\n"
            "22|\n  |1F*80\n");
  EXPECT_EQ(tm.Cursor(), "cursor 22,1 hidden underline\n");
  EXPECT_EQ(state.KeyText, "g");
  EXPECT_TRUE(tm.machine.keyboard.buffer.empty());
  // "( computing ... ) " shows on row 20 while the samples are computed.
  const std::string transcript = tm.Transcript();
  EXPECT_NE(transcript.find("\n              ( computing ... ) \n\n"
                            "              Press Any Key for the\n"
                            "              Graph and the Y Computations ...\n"),
            std::string::npos)
      << transcript;
}

// The wait rests in the frontend until a key arrives (the headless frontend
// delivers a burst only then), shows the screen first, and skips a break.
TEST(WaitForKey, ReturnsTheTextOfTheFirstKey) {
  struct Case {
    const char* name;
    std::vector<KeyPress> presses;
    std::string text;
  };
  const Case cases[] = {
      {"a letter", {CharacterKey('y')}, "y"},
      {"an extended key", {ExtendedKey(extended_key::kF1)}, std::string{'\0', ';'}},
      {"a break, then Enter", {BreakKey(), CharacterKey(13)}, "\r"},
  };
  for (const Case& c : cases) {
    TestMachine tm;
    WorkflowState state;
    for (const KeyPress& key : c.presses) {
      tm.frontend.Press(key);
    }
    ASSERT_FALSE(tm.Run([&] { WaitForKey(tm.services, state); })) << c.name;
    EXPECT_EQ(state.KeyText, c.text) << c.name;
    EXPECT_GT(tm.frontend.presentCount(), 0) << c.name;
    EXPECT_EQ(tm.frontend.PendingBursts(), 0u) << c.name;
  }
}

TEST(WaitForKey, TakesATypedAheadKeyAtOnceAndEndsWithTheInput) {
  TestMachine tm;
  WorkflowState state;
  tm.machine.keyboard.buffer.push_back(CharacterKey('k'));
  tm.frontend.Type("later");
  ASSERT_FALSE(tm.Run([&] { WaitForKey(tm.services, state); }));
  EXPECT_EQ(state.KeyText, "k");
  EXPECT_EQ(tm.frontend.PendingBursts(), 1u);

  TestMachine ended({false, false});
  EXPECT_EQ(ended.Run([&] { WaitForKey(ended.services, state); }), 0);
  EXPECT_EQ(ended.Transcript(), "");
}

// The dialogue of command Y, here on the text screen with the viewport of the
// graph screen: the x line, the value at the x as stored in single, each
// followed by an empty line; the lines scroll within rows 20 to 23, so the x
// line has scrolled away when the dialogue ends.
TEST(AskAndEvaluate, Dialogue) {
  TestMachine tm;
  Services& sv = tm.services;
  WorkflowState state = FittedState({0, 2});
  SetTextViewport(sv, 19, 19);
  PrintItem(sv, "row 19", PrintSeparator::Semicolon);
  SetTextViewport(sv, 24, 24);
  PrintItem(sv, "row 24", PrintSeparator::Semicolon);
  SetTextViewport(sv, 20, 23);
  tm.frontend.Type("2\r");
  tm.frontend.Type("1.23456789\r");
  ASSERT_FALSE(tm.Run([&] { AskAndEvaluate(sv, state); }));
  EXPECT_EQ(tm.Rows(19, 24),
            "19|row 19\n  |07*80\n"
            "20|\n  |07*80\n"
            "21|Y (  2 ) =   4\n  |07*80\n"
            "22|\n  |07*80\n"
            "23|\n  |07*80\n"
            "24|row 24\n  |07*80\n");
  ASSERT_FALSE(tm.Run([&] { AskAndEvaluate(sv, state); }));
  EXPECT_EQ(state.EvalX, 1.2345679f);
  EXPECT_EQ(tm.Cursor(), "cursor 23,1 hidden underline\n");
  EXPECT_EQ(tm.Transcript(),
            "row 19row 24X =  ? 2\n\nY (  2 ) =   4 \n\n"
            "X =  ? 1.23456789\n\nY (  1.234568 ) =   2.469136 \n\n");
}

TEST(Evaluation, ResultsBeyondTheSingleRangeEndWithOverflow) {
  struct Case {
    const char* name;
    std::vector<double> coefficients;
    const char* typed;  // nullptr: the curve is sampled
  };
  const Case cases[] = {
      {"huge coefficient in the samples", {1e300}, nullptr},
      {"power of the typed x", {0, 0, 1}, "1E20\r"},
  };
  for (const Case& c : cases) {
    TestMachine tm({false, false});
    WorkflowState state = FittedState(c.coefficients, {0, 1, 0, 1});
    EXPECT_EQ(tm.Run([&] {
      if (c.typed != nullptr) {
        tm.frontend.Type(c.typed);
        AskAndEvaluate(tm.services, state);
      } else {
        SampleCurve(tm.services, state);
      }
    }),
              0)
        << c.name;
    const std::string transcript = tm.Transcript();
    EXPECT_NE(transcript.find("\nOverflow in module KESTORAN at address 0108:0020\n"),
              std::string::npos)
        << c.name << ": " << transcript;
  }
}

}  // namespace
}  // namespace polyreg

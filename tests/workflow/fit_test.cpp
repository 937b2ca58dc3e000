/*
 * Tests the steps from an order prompt to a printed table of polynomial coefficients, all working
 * on one WorkflowState. AskOrder sets FitOrder and puts RhsColumn one above it. FitPolynomial
 * reduces the normal equations in NormalMatrix until column RhsColumn holds the solution, which
 * ReportCoefficients then prints, so the fit has to run before the report. A run that finishes
 * gives no value; one ended by an error gives 0 and leaves the state readable for checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "console/print.h"
#include "console/text_screen.h"
#include "support/test_machine.h"
#include "support/workflow_points.h"
#include "workflow/routines.h"

namespace polyreg {
namespace {

using testing::TestMachine;
using Points = std::vector<std::pair<double, double>>;

WorkflowState StateWith(const Points& points, int order) {
  return testing::StateWithPoints(points, order);
}

// After the fit, row k of column RhsColumn holds the coefficient of x^k, so order n gives n + 1
// values and a negative order gives none.
std::vector<double> Coefficients(const WorkflowState& state) {
  std::vector<double> coefficients;
  for (int k = 0; k <= state.FitOrder; ++k) {
    coefficients.push_back(state.NormalMatrix[k][state.RhsColumn]);
  }
  return coefficients;
}

// The title, the order prompt's viewport and the table, as the workflow shows them.
void ShowTable(TestMachine& tm, WorkflowState& state) {
  ShowTitle(tm.services, state);
  // ShowTitle leaves the viewport at rows 1 to 24. Narrowing it afterwards keeps the title rows
  // out of the area that the table uses.
  SetTextViewport(tm.services, 6, 24);
  FitPolynomial(tm.services, state);
  ReportCoefficients(tm.services, state);
}

// The prompt screen under the title; the practical order is mentioned from 12
// points on. Whatever rows 6 to 24 showed before is cleared.
TEST(AskOrder, PromptScreen) {
  struct Case {
    int points;
    const char* typed;
    int order;
    const char* rows;  // 6 to 11
  };
  // The theoretical maximum is the point count less one, so no points give -1, whose sign takes
  // the place of the leading blank. From 12 points on, the extra line moves the question from row
  // 8 to row 10.
  const Case cases[] = {
      {11, "3\r", 3,
       "06|              Polynomial Order Theoretical Maximum = 10\n  |1F*80\n"
       "07|\n  |1F*80\n"
       "08|              Polynomial Order =  ? 3\n  |1F*80\n"
       "09|\n  |1F*80\n"
       "10|\n  |1F*80\n"
       "11|\n  |1F*80\n"},
      {12, "10\r", 10,
       "06|              Polynomial Order Theoretical Maximum = 11\n  |1F*80\n"
       "07|\n  |1F*80\n"
       "08|              Maximum Practical Order is 10 ...\n  |1F*80\n"
       "09|\n  |1F*80\n"
       "10|              Polynomial Order =  ? 10\n  |1F*80\n"
       "11|\n  |1F*80\n"},
      {0, "-16384\r", kMinFitOrder,
       "06|              Polynomial Order Theoretical Maximum =-1\n  |1F*80\n"
       "07|\n  |1F*80\n"
       "08|              Polynomial Order =  ? -16384\n  |1F*80\n"
       "09|\n  |1F*80\n"
       "10|\n  |1F*80\n"
       "11|\n  |1F*80\n"},
  };
  for (const Case& c : cases) {
    TestMachine tm;
    WorkflowState state;
    state.PointCount = static_cast<std::int16_t>(c.points);
    ShowTitle(tm.services, state);
    SetTextViewport(tm.services, 6, 24);
    for (int row = 6; row <= 24; ++row) {
      // Row 24 is the viewport's last, so its item ends without a line end, which would scroll the
      // filled rows up.
      PrintItem(tm.services, "the previous screen",
                row < 24 ? PrintSeparator::LineEnd : PrintSeparator::Semicolon);
    }
    tm.frontend.Type(c.typed);
    ASSERT_FALSE(tm.Run([&] { AskOrder(tm.services, state); })) << c.points;
    EXPECT_EQ(tm.Rows(5, 5), "05|\n  |1F*80\n");
    EXPECT_EQ(tm.Rows(6, 11), c.rows) << c.points;
    EXPECT_EQ(tm.Rows(24, 24), "24|\n  |1F*80\n");
    // The cursor ends two rows below the answered question.
    EXPECT_EQ(tm.services.console.cursorRow, c.points > 11 ? 12 : 10);
    EXPECT_EQ(state.FitOrder, c.order);
    EXPECT_EQ(state.RhsColumn, c.order + 1);
  }
}

// Orders the tables cannot hold are refused with a line that names the limit,
// and the order is asked for again.
TEST(AskOrder, RefusesOrdersTheTablesCannotHold) {
  TestMachine tm;
  WorkflowState state;
  state.PointCount = 3;
  ShowTitle(tm.services, state);
  // The first two answers lie just past the limits 10 and -16384. The empty line at the end is
  // accepted as order 0.
  tm.frontend.Type("11\r");
  tm.frontend.Type("-16385\r");
  tm.frontend.Type("\r");
  ASSERT_FALSE(tm.Run([&] { AskOrder(tm.services, state); }));
  // Each refusal adds a message and a blank row, so the question moves from row 8 to 11 and then
  // 14.
  EXPECT_EQ(tm.Rows(8, 16),
            "08|              Polynomial Order =  ? 11\n  |1F*80\n"
            "09|              The Highest Order Possible is 10 ...\n  |1F*80\n"
            "10|\n  |1F*80\n"
            "11|              Polynomial Order =  ? -16385\n  |1F*80\n"
            "12|              The Lowest Order Possible is -16384 ...\n  |1F*80\n"
            "13|\n  |1F*80\n"
            "14|              Polynomial Order =  ?\n  |1F*80\n"
            "15|\n  |1F*80\n"
            "16|\n  |1F*80\n");
  EXPECT_EQ(tm.Cursor(), "cursor 16,1 hidden underline\n");
  EXPECT_EQ(state.FitOrder, 0);
  EXPECT_EQ(state.RhsColumn, 1);
}

TEST(FitPolynomial, ExactExamples) {
  struct Case {
    Points points;
    int order;
    std::vector<double> coefficients;
  };
  // The first case has sums x = 6, x^2 = 14, y = 12 and xy = 28, so the slope is (3 * 28 - 6 * 12)
  // / (3 * 14 - 36) = 2 and the constant 0. The third follows y = 1 - x^2. Results are compared
  // exactly, even 13/3.
  const Case cases[] = {
      {{{1, 2}, {2, 4}, {3, 6}}, 1, {0, 2}},
      {{{1, 2}, {2, 4}, {3, 7}}, 0, {13.0 / 3}},  // the mean
      {{{-1, 0}, {0, 1}, {1, 0}, {2, -3}}, 2, {1, 0, -1}},
  };
  for (const Case& c : cases) {
    TestMachine tm;
    WorkflowState state = StateWith(c.points, c.order);
    ASSERT_FALSE(tm.Run([&] { FitPolynomial(tm.services, state); }));
    EXPECT_EQ(Coefficients(state), c.coefficients) << "order " << c.order;
  }
}

// Measures the error in steps between neighbouring doubles just above |exact|; for 2 a step is
// 2^-51. For an exact 0 the step is the smallest subnormal, so the divisor is not zero, but only a
// result of practically 0 passes a limit of 4.
double UlpsApart(double value, double exact) {
  const double ulp = std::nextafter(std::fabs(exact), INFINITY) - std::fabs(exact);
  return std::fabs(value - exact) / ulp;
}

// Points taken exactly from polynomials with small integer coefficients, on grids
// where the normal equations are well conditioned.
TEST(FitPolynomial, RecoversKnownPolynomials) {
  struct Case {
    std::vector<double> coefficients;  // ascending powers
    double firstX;
    double stepX;
    int count;
  };
  // Steps are 1 or negative powers of two, so x and y are formed without rounding and the error
  // measured comes from the fit alone. The fifth grid, for example, takes 49 values from -3 to 3.
  const Case cases[] = {
      {{3, -2}, 1, 1, 50},
      {{-7, 4}, -24, 1, 50},
      {{1, -3, 2}, -5, 1, 11},
      {{2, 0, -1}, -3, 0.25, 25},
      {{-1, 2, 1, -1}, -3, 0.125, 49},
      {{4, -1, 0, 2}, -2, 0.25, 17},
      {{2, -1, 3, 1, -2}, -2, 0.25, 17},
      {{1, 1, -2, 3, -1, 2}, -4, 0.5, 17},
      {{4, -3, 1, 2, -1, 1}, -2, 0.25, 17},
  };
  for (const Case& c : cases) {
    Points points;
    for (int i = 0; i < c.count; ++i) {
      const double x = c.firstX + i * c.stepX;
      double y = 0;
      double power = 1;
      for (const double coefficient : c.coefficients) {
        y += coefficient * power;
        power *= x;
      }
      points.emplace_back(x, y);
    }
    const int order = static_cast<int>(c.coefficients.size()) - 1;
    TestMachine tm;
    WorkflowState state = StateWith(points, order);
    ASSERT_FALSE(tm.Run([&] { FitPolynomial(tm.services, state); }));
    const std::vector<double> fitted = Coefficients(state);
    for (int k = 0; k <= order; ++k) {
      EXPECT_LE(UlpsApart(fitted[k], c.coefficients[k]), 4)
          << "order " << order << ", coefficient " << k << " = " << fitted[k];
    }
  }
}

// Every failure ends the program with "Overflow" at the step that failed; a zero
// pivot fails at the division of step 4.2, with the earlier pivots done.
TEST(FitPolynomial, FailuresEndWithOverflow) {
  struct Case {
    const char* name;
    Points points;
    int order;
    const char* address;
    int zeroPivot;  // -1: not a pivot failure
  };
  // Two distinct x values support only two pivots, so pivot 2 becomes 0. One point at x = 5 gives
  // 25 - 5 * 5 = 0 at pivot 1. Order 10 needs powers up to 20, and 1e16 to the 20th is 1e320,
  // above the double limit of about 1.8e308. In the last case each square, 1.44e308, fits, but
  // their sum does not.
  const Case cases[] = {
      {"two points, order 2", {{1, 1}, {2, 2}}, 2, "0105:0042", 2},
      {"one point, order 1", {{5, 1}}, 1, "0105:0042", 1},
      {"no points, order 0", {}, 0, "0105:0042", 0},
      {"power 1E320", {{1e16, 1}, {2, 2}}, 10, "0105:0010", -1},
      {"right-hand side", {{1, 1e308}, {1, 1e308}}, 0, "0105:0020", -1},
      {"sum of powers", {{1.2e154, 1}, {1.2e154, 2}}, 1, "0105:0030", -1},
  };
  for (const Case& c : cases) {
    TestMachine tm({false, false});
    WorkflowState state = StateWith(c.points, c.order);
    // The report follows in the same run, so a transcript with only the error line shows that the
    // failure stopped the program before any table.
    EXPECT_EQ(tm.Run([&] {
      FitPolynomial(tm.services, state);
      ReportCoefficients(tm.services, state);
    }),
              0)
        << c.name;
    EXPECT_EQ(tm.Transcript(),
              std::string("\nOverflow in module KESTORAN at address ") + c.address + "\n")
        << c.name;
    if (c.zeroPivot >= 0) {
      const int p = c.zeroPivot;
      EXPECT_EQ(state.NormalMatrix[p][p], 0) << c.name;
      for (int q = 0; q < p; ++q) {
        // A finished pivot has been divided by itself, which leaves exactly 1 on the diagonal.
        EXPECT_EQ(state.NormalMatrix[q][q], 1) << c.name << ": pivot " << q << " done";
      }
    }
  }
}

TEST(ReportCoefficients, TableUnderTheTitle) {
  TestMachine tm;
  WorkflowState state = StateWith({{1, 2}, {2, 4}, {3, 6}}, 1);
  PrintItem(tm.services, "the order prompt", PrintSeparator::LineEnd);
  ASSERT_FALSE(tm.Run([&] { ShowTable(tm, state); }));
  EXPECT_EQ(tm.Rows(5, 10),
            "05|\n  |1F*80\n"
            "06|              Coef. #              Value\n  |1F*80\n"
            "07|\n  |1F*80\n"
            "08|                 0           0\n  |1F*80\n"
            "09|                 1           2\n  |1F*80\n"
            "10|\n  |1F*80\n");
  EXPECT_EQ(tm.Cursor(), "cursor 10,1 hidden underline\n");
}

// A negative order fits nothing: only the power 0 of each point is set, and the
// table shows its heading alone.
TEST(ReportCoefficients, NegativeOrderShowsTheHeadingOnly) {
  for (const int order : {-1, kMinFitOrder}) {
    TestMachine tm;
    WorkflowState state = StateWith({{1, 2}, {2, 4}}, order);
    // Marker values in cells that a fit of order 1 would overwrite; finding 7 afterwards shows
    // that they were left alone.
    state.NormalMatrix[0][0] = 7;
    state.PowerTable[1][1] = 7;
    ASSERT_FALSE(tm.Run([&] { ShowTable(tm, state); }));
    EXPECT_EQ(tm.Rows(6, 8),
              "06|              Coef. #              Value\n  |1F*80\n"
              "07|\n  |1F*80\n"
              "08|\n  |1F*80\n");
    EXPECT_EQ(state.NormalMatrix[0][0], 7);
    EXPECT_EQ(state.PowerTable[1][1], 7);
  }
}

// Three points fitted by a parabola: the normal equations are badly conditioned,
// so the digits show how the arithmetic rounds. Exact rational arithmetic on
// these doubles gives 133.8022222222222, -49.93833333333333, 4.154444444444445;
// plain double arithmetic (each operation rounded to double) would print
// 133.8022222222889, -49.93833333335957, 4.154444444446685.
TEST(ReportCoefficients, DigitsOfTheExtendedArithmetic) {
  TestMachine tm;
  WorkflowState state = StateWith({{8, 0.18}, {3.5, 9.91}, {4, 0.52}}, 2);
  ASSERT_FALSE(tm.Run([&] { ShowTable(tm, state); }));
  // The constant is off the exact value by about 9e-12, against about 7e-11 in plain double
  // arithmetic, so a change in intermediate precision shows up in these digits.
  EXPECT_EQ(tm.Rows(8, 10),
            "08|                 0           133.8022222222313\n  |1F*80\n"
            "09|                 1          -49.93833333333689\n  |1F*80\n"
            "10|                 2           4.154444444444747\n  |1F*80\n");
}

}  // namespace
}  // namespace polyreg

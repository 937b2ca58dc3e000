// The order prompt, the least-squares fit and the coefficient table.
//
// The fit solves the normal equations by Gauss-Jordan elimination with neither
// a pivot search nor a row exchange. Every product, quotient, sum and
// difference is formed in extended precision and rounded to double once, when
// it is stored into a table entry or a temporary.
#include <array>
#include <cassert>

#include "console/arithmetic.h"
#include "console/print.h"
#include "console/text_screen.h"
#include "keyboard/line_input.h"
#include "services/screen.h"
#include "workflow/routines.h"
#include "workflow/step_location.h"

// Orders the tables cannot hold are refused: NormalMatrix has rows for orders
// up to kMaxFitOrder (10) and PowerTable columns for powers up to 20, and a
// negative order, which fits the polynomial 0, must still give a 16-bit
// integer when doubled (kMinFitOrder, -16384, at the lowest). For any other
// order AskOrder prints a line that names the limit and an empty line, and asks
// for the order again below them; nothing else changes.

namespace polyreg {
namespace {

constexpr InputDescriptor kOrderDescriptor{2, 0, {InputTargetType::Integer}};

constexpr const char* kOrderTooHighMessage = "The Highest Order Possible is 10 ...";
constexpr const char* kOrderTooLowMessage = "The Lowest Order Possible is -16384 ...";

// An indented notice with an empty line under it.
void PrintNotice(Services& services, const char* text) {
  PrintIndented(services, text, PrintSeparator::LineEnd);
  PrintItem(services, "", PrintSeparator::LineEnd);
}

}  // namespace

void AskOrder(Services& services, WorkflowState& state) {
  using enum PrintSeparator;
  MarkStep(services, Routine::AskOrder, Step(1));
  SetTextViewport(services, 6, 24);
  ClearScreen(services);
  PrintIndented(services, "Polynomial Order Theoretical Maximum =", Semicolon);
  PrintItem(services, static_cast<std::int16_t>(state.PointCount - 1), LineEnd);
  PrintItem(services, "", LineEnd);
  if (state.PointCount > 11) {
    PrintNotice(services, "Maximum Practical Order is 10 ...");
  }
  for (;;) {
    PrintIndented(services, "Polynomial Order =  ", Semicolon);
    MarkStep(services, Routine::AskOrder, Step(6));
    InputStatement(services, "", kOrderDescriptor, {&state.FitOrder});
    if (state.FitOrder > kMaxFitOrder) {
      PrintNotice(services, kOrderTooHighMessage);
    } else if (state.FitOrder < kMinFitOrder) {
      PrintNotice(services, kOrderTooLowMessage);
    } else {
      break;
    }
  }
  PrintItem(services, "", LineEnd);
  state.RhsColumn = static_cast<std::int16_t>(state.FitOrder + 1);
}

void FitPolynomial(Services& services, WorkflowState& state) {
  const int n = state.PointCount;
  const int m = state.FitOrder;
  const int c = state.RhsColumn;
  assert(n >= 0 && n <= kMaxPoints && "PointTable holds 50 points");
  assert(m >= kMinFitOrder && m <= kMaxFitOrder && c == m + 1 && "AskOrder checks the order");
  const auto& x = state.PointTable.x;
  const auto& y = state.PointTable.y;
  auto& power = state.PowerTable;
  auto& a = state.NormalMatrix;

  MarkStep(services, Routine::FitPolynomial, Step(1));
  for (int j = 1; j <= n; ++j) {
    power[j][0] = 1;
    for (int i = 1; i <= 2 * m; ++i) {
      power[j][i] = StoreDouble(services, Extended{power[j][i - 1]} * x[j]);
    }
  }

  MarkStep(services, Routine::FitPolynomial, Step(2));
  for (int k = 0; k <= m; ++k) {
    a[k][c] = 0;
    for (int j = 1; j <= n; ++j) {
      a[k][c] = StoreDouble(services, a[k][c] + Extended{y[j]} * power[j][k]);
    }
  }

  // Entry (r, col) is the sum over the points of power r + col, added up from
  // 0 in point order: each of the 2m + 1 sums is formed once, by the same
  // steps, and copied to every entry that holds it.
  MarkStep(services, Routine::FitPolynomial, Step(3));
  std::array<double, 2 * kMaxFitOrder + 1> powerSums{};
  for (int k = 0; k <= 2 * m; ++k) {
    for (int l = 1; l <= n; ++l) {
      powerSums[k] = StoreDouble(services, Extended{powerSums[k]} + power[l][k]);
    }
  }
  for (int r = 0; r <= m; ++r) {
    for (int col = 0; col <= m; ++col) {
      a[r][col] = powerSums[r + col];
    }
  }

  for (int p = 0; p <= m; ++p) {
    const double pivot = a[p][p];
    // A zero pivot fails at column 0, which is 0 by then: 0/0 is "Overflow".
    MarkStep(services, Routine::FitPolynomial, Step(4, 2));
    for (int i = 0; i <= c; ++i) {
      a[p][i] = StoreDouble(services, Quotient(services, a[p][i], pivot));
    }
    MarkStep(services, Routine::FitPolynomial, Step(4, 3));
    for (int r = 0; r <= m; ++r) {
      if (r == p) {
        continue;
      }
      const double factor = a[r][p];
      for (int i = 0; i <= c; ++i) {
        a[r][i] = StoreDouble(services, a[r][i] - Extended{a[p][i]} * factor);
      }
    }
  }
}

void ReportCoefficients(Services& services, WorkflowState& state) {
  using enum PrintSeparator;
  const int c = state.RhsColumn;
  ClearScreen(services);
  PrintIndented(services, "Coef. #", Comma);
  PrintItem(services, "       Value", LineEnd);
  PrintItem(services, "", LineEnd);
  for (int j = 0; j <= state.FitOrder; ++j) {
    PrintIndented(services, "  ", Semicolon);
    PrintItem(services, static_cast<std::int16_t>(j), Comma);
    PrintItem(services, state.NormalMatrix[j][c], LineEnd);
  }
}

}  // namespace polyreg

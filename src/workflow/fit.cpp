// The order prompt, the least-squares fit and the coefficient table.
//
// The fit solves the normal equations by Gauss-Jordan elimination with neither
// a pivot search nor a row exchange. Every product, quotient, sum and
// difference is formed in extended precision and rounded to double once, when
// it is stored into a table entry or a temporary.
#include <cassert>

#include "console/arithmetic.h"
#include "console/print.h"
#include "console/termination.h"
#include "console/text_screen.h"
#include "workflow/routines.h"
#include "workflow/step_location.h"

namespace polyreg {

void AskOrder(Services& services, WorkflowState& /*state*/) {
  EndProgram(services);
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

  MarkStep(services, Routine::FitPolynomial, Step(3));
  for (int r = 0; r <= m; ++r) {
    for (int col = 0; col <= m; ++col) {
      a[r][col] = 0;
      for (int l = 1; l <= n; ++l) {
        a[r][col] = StoreDouble(services, Extended{a[r][col]} + power[l][r + col]);
      }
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
  PrintItem(services, "", Comma);
  PrintItem(services, "Coef. #", Comma);
  PrintItem(services, "       Value", LineEnd);
  PrintItem(services, "", LineEnd);
  for (int j = 0; j <= state.FitOrder; ++j) {
    PrintItem(services, "", Comma);
    PrintItem(services, "  ", Semicolon);
    PrintItem(services, static_cast<std::int16_t>(j), Comma);
    PrintItem(services, state.NormalMatrix[j][c], LineEnd);
  }
}

}  // namespace polyreg

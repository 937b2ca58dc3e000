/*
 * Ends the program with an error report when a division or a store yields no finite value.
 */
#include "console/arithmetic.h"

#include <cmath>

#include "console/console_services.h"
#include "console/termination.h"

namespace polyreg {

void ReportStoreOverflow(ConsoleServices& services) {
  ReportRuntimeError(services, kOverflow);
}

Extended Quotient(ConsoleServices& services, Extended dividend, Extended divisor) {
  using std::isfinite;
  using std::isnan;
  if (divisor == 0) {
    ReportRuntimeError(services, dividend == 0 || isnan(dividend) ? kOverflow : kDivisionByZero);
  }
  const Extended quotient = dividend / divisor;
  // A nonzero divisor can still give infinity or NaN, from a quotient too large or a NaN operand.
  if (!isfinite(quotient)) {
    ReportRuntimeError(services, kOverflow);
  }
  return quotient;
}

}  // namespace polyreg

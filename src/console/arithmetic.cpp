#include "console/arithmetic.h"

#include <cmath>

#include "console/console_services.h"
#include "console/termination.h"

namespace polyreg {

double StoreDouble(ConsoleServices& services, Extended value) {
  const double stored = static_cast<double>(value);
  if (!std::isfinite(stored)) {
    ReportRuntimeError(services, kOverflow);
  }
  return stored;
}

float StoreSingle(ConsoleServices& services, Extended value) {
  const float stored = static_cast<float>(value);
  if (!std::isfinite(stored)) {
    ReportRuntimeError(services, kOverflow);
  }
  return stored;
}

Extended Quotient(ConsoleServices& services, Extended dividend, Extended divisor) {
  if (divisor == 0) {
    ReportRuntimeError(services,
                       dividend == 0 || std::isnan(dividend) ? kOverflow : kDivisionByZero);
  }
  const Extended quotient = dividend / divisor;
  if (!std::isfinite(quotient)) {
    ReportRuntimeError(services, kOverflow);
  }
  return quotient;
}

}  // namespace polyreg

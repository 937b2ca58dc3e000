// The arithmetic of the system: every expression is evaluated with a 64-bit
// significand and rounded once, to single or double, when it is stored. A store
// that overflows, an invalid operation and a division by zero end the program
// with the run-time error report before the bad value is stored or used.
#pragma once

#include <cmath>
#include <limits>

#if POLYREG_SOFT_EXTENDED
#include "extended/soft_extended.h"
#endif

namespace polyreg {

struct ConsoleServices;

// The x87 extended format: the native long double on x86, the software type
// elsewhere or when the build chooses it (POLYREG_SOFT_EXTENDED). Both round
// to nearest, ties to even; rint, isfinite and isnan are found for either by
// argument-dependent lookup after `using std::...`.
#if POLYREG_SOFT_EXTENDED
using Extended = SoftExtended;
#else
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "long double is not the x87 format here: build with -DPOLYREG_SOFT_EXTENDED=ON");
#endif
static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<float>::is_iec559,
              "singles and doubles are IEEE 754 binary32 and binary64");

// Error 6, for a store that leaves the range or is not a number.
[[noreturn]] void ReportStoreOverflow(ConsoleServices& services);

// Rounds to double (to nearest, ties to even); error 6 when the result leaves the
// double range or is not a number. Inline: the fit and the curve store
// thousands of values, and a long double argument goes through memory.
inline double StoreDouble(ConsoleServices& services, Extended value) {
  const double stored = static_cast<double>(value);
  if (!std::isfinite(stored)) [[unlikely]] {
    ReportStoreOverflow(services);
  }
  return stored;
}

// Rounds to single (to nearest, ties to even); error 6 when the result leaves
// the single range or is not a number.
inline float StoreSingle(ConsoleServices& services, Extended value) {
  const float stored = static_cast<float>(value);
  if (!std::isfinite(stored)) [[unlikely]] {
    ReportStoreOverflow(services);
  }
  return stored;
}

// a / b in extended precision: 0/0 is error 6 (invalid operation), any other
// division by zero error 11.
Extended Quotient(ConsoleServices& services, Extended dividend, Extended divisor);

}  // namespace polyreg

// A decimal as the exact rational it writes, for the tests that compare with
// exact values: "-6.860120914", "12", "-.5" (no exponent).
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <string>

namespace polyreg::testing {

inline mpq_class ExactDecimal(std::string text) {
  mpz_class denominator = 1;
  const std::size_t dot = text.find('.');
  if (dot != std::string::npos) {
    for (std::size_t i = dot + 1; i < text.size(); ++i) {
      denominator *= 10;
    }
    text.erase(dot, 1);
  }
  if (text == "-" || text.empty()) {
    text += "0";
  }
  mpq_class value(mpz_class(text, 10), denominator);
  value.canonicalize();
  return value;
}

}  // namespace polyreg::testing

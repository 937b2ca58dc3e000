// A decimal written as text ("-12.5e3", "+0.25E-2") as the reader's digits and
// power of ten, for the tests that feed the exact sums directly.
#pragma once

#include <deque>
#include <string>

#include "exact/exact_moments.h"

namespace polyreg::testing {

// The digits live in `store` (a deque: they stay where they are as it grows).
inline DecimalNumber DecimalOfText(const std::string& text, std::deque<std::string>& store) {
  DecimalNumber number;
  std::string rest = text;
  if (!rest.empty() && (rest[0] == '-' || rest[0] == '+')) {
    number.negative = rest[0] == '-';
    rest.erase(0, 1);
  }
  const std::size_t e = rest.find_first_of("eE");
  if (e != std::string::npos) {
    number.exponent = std::stoi(rest.substr(e + 1));
    rest.erase(e);
  }
  const std::size_t dot = rest.find('.');
  if (dot != std::string::npos) {
    number.exponent -= static_cast<int>(rest.size() - dot - 1);
    rest.erase(dot, 1);
  }
  store.push_back(rest);
  number.integer = store.back();
  return number;
}

}  // namespace polyreg::testing

// The sums of the exact accumulator (exact/exact_moments.h) made in rationals
// point by point, for the tests and the fuzz target that check it: a
// decimal's value, the sums, and an integer sum scaled back to its value.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "exact/exact_moments.h"

namespace polyreg::testing {

// (-1)^negative digits * 10^exponent; no digits are 0.
inline mpq_class DecimalValue(bool negative, const std::string& digits, int exponent) {
  mpq_class value(mpz_class(digits.empty() ? "0" : digits, 10));
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(std::abs(exponent)));
  if (exponent < 0) {
    value /= power;
  } else {
    value *= power;
  }
  return negative ? mpq_class(-value) : value;
}

// The sums of a fit of `order`: x^k for k to 2 order, y x^k for k to order,
// y and y^2.
struct RationalSums {
  explicit RationalSums(int order)
      : x(static_cast<std::size_t>(2 * order + 1)), xy(static_cast<std::size_t>(order + 1)) {}

  void Add(const mpq_class& vx, const mpq_class& vy) {
    mpq_class power = 1;
    for (std::size_t k = 0; k < x.size(); ++k) {
      x[k] += power;
      if (k < xy.size()) {
        xy[k] += power * vy;
      }
      power *= vx;
    }
    y += vy;
    y2 += vy * vy;
  }

  std::vector<mpq_class> x;
  std::vector<mpq_class> xy;
  mpq_class y;
  mpq_class y2;
};

// An integer sum of the accumulator in units of scale^power, as its value.
inline mpq_class Scaled(const mpz_class& sum, const Ratio& scale, int power) {
  mpq_class value(sum);
  for (int i = 0; i < power; ++i) {
    value *= mpq_class(scale.num, scale.den);
  }
  return value;
}

}  // namespace polyreg::testing

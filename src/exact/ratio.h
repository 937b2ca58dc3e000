// Exact rationals for the report's reference computation, and their rounding
// to doubles.
#pragma once

#include <gmpxx.h>

namespace polyreg {

// num / den with den > 0, never reduced: the values are only combined a few
// times and then rounded, and reducing them (a gcd of integers of thousands of
// bits) would cost more than all the rest of the computation.
struct Ratio {
  mpz_class num = 0;
  mpz_class den = 1;
};

Ratio RatioOf(const mpz_class& integer);
Ratio RatioOf(double value);  // exact
Ratio operator+(const Ratio& a, const Ratio& b);
Ratio operator-(const Ratio& a, const Ratio& b);
Ratio operator*(const Ratio& a, const Ratio& b);
Ratio operator/(const Ratio& a, const Ratio& b);  // b not 0
Ratio Abs(Ratio a);
int Sign(const Ratio& a);
int Compare(const Ratio& a, const Ratio& b);
// a * 2^exponent.
Ratio Scaled(Ratio a, long exponent);

// The ratio correctly rounded to a double (to nearest, ties to even,
// subnormals included); beyond the double range an infinity.
double RoundToDouble(const Ratio& q);

// sqrt(q) for q >= 0 and log10(q) for q > 0, from 128-bit intermediate
// results: within one unit in the last place of the correctly rounded double.
double SqrtToDouble(const Ratio& q);
double Log10ToDouble(const Ratio& q);

}  // namespace polyreg

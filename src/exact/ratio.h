// Exact rationals, and their rounding to doubles. Each rounding names its
// guarantee: Nearest... is correctly rounded (the nearest double, ties to
// even, subnormals included; beyond the double range an infinity), Faithful...
// is one of the two doubles either side of the exact value (within one unit
// in the last place).
//
// Two types, one vocabulary: Ratio, never reduced, for the integer systems
// whose gcds would cost more than all the rest; mpq_class, canonical, where
// values are combined often. MpqOf and RatioOf are the only conversions.
#pragma once

#include <gmpxx.h>

#include "exact/double_double.h"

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

mpq_class MpqOf(const Ratio& q);  // canonical
Ratio RatioOf(const mpq_class& q);

// The nearest double.
double NearestDouble(const Ratio& q);
double NearestDouble(const mpq_class& q);

// hi the nearest double, lo the double nearest the rest: within about
// 2^-106 of q (an infinite hi where q is beyond the double range).
DoubleDouble NearestDoubleDouble(const Ratio& q);

// The double nearest sqrt(q), q >= 0: exact integer roots, no floating point.
double NearestSqrt(const Ratio& q);
double NearestSqrt(const mpq_class& q);

// sqrt(q) for q >= 0 and log10(q) for q > 0, from 128-bit intermediate
// results: faithful (the session's report; polyreg fit uses NearestSqrt).
double FaithfulSqrt(const Ratio& q);
double FaithfulLog10(const Ratio& q);

}  // namespace polyreg

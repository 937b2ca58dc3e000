// A double-double number: an unevaluated sum hi + lo of two doubles, about
// 106 bits, for the values polyreg fit computes at every point (PRESS, the
// residuals of the plot). Every operation is a fixed sequence of IEEE double
// operations (Dekker's products, Knuth's sums: no fused multiply-add, whose
// use a compiler may choose), so the result is the same bit for bit on every
// processor, which a long double is not (64 bits on x86, 106 or 113 on
// others, 53 in wasm). Needs -ffp-contract=off, as the whole build has.
//
// Accuracy: a sum or product is within about 2^-104 of the exact result of
// its operands; hand-written rather than a library's (QD, CAMPARY) because
// those pick fused multiply-add where the processor has it.
#pragma once

#include <cmath>

namespace polyreg {

struct DoubleDouble {
  double hi = 0;
  double lo = 0;
};

namespace double_double {

// a + b = s + e exactly.
inline DoubleDouble TwoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// a + b = s + e exactly, for |a| >= |b| or a = 0.
inline DoubleDouble QuickTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// a = hi + lo, each of 26 bits or fewer (scaled down first where 2^27 a
// would overflow).
inline void Split(double a, double& hi, double& lo) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  if (std::fabs(a) > 0x1p995) {
    const double scaled = a * 0x1p-28;
    const double c = kSplitter * scaled;
    hi = (c - (c - scaled)) * 0x1p28;
    lo = a - hi;
    return;
  }
  const double c = kSplitter * a;
  hi = c - (c - a);
  lo = a - hi;
}

// a b = p + e exactly (barring underflow).
inline DoubleDouble TwoProduct(double a, double b) {
  const double p = a * b;
  double ah = 0;
  double al = 0;
  double bh = 0;
  double bl = 0;
  Split(a, ah, al);
  Split(b, bh, bl);
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

}  // namespace double_double

inline DoubleDouble operator+(const DoubleDouble& a, const DoubleDouble& b) {
  const DoubleDouble s = double_double::TwoSum(a.hi, b.hi);
  const DoubleDouble t = double_double::TwoSum(a.lo, b.lo);
  const DoubleDouble u = double_double::QuickTwoSum(s.hi, s.lo + t.hi);
  return double_double::QuickTwoSum(u.hi, u.lo + t.lo);
}

inline DoubleDouble operator-(const DoubleDouble& a) {
  return {-a.hi, -a.lo};
}

inline DoubleDouble operator-(const DoubleDouble& a, const DoubleDouble& b) {
  return a + -b;
}

inline DoubleDouble operator*(const DoubleDouble& a, const DoubleDouble& b) {
  const DoubleDouble p = double_double::TwoProduct(a.hi, b.hi);
  return double_double::QuickTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

inline DoubleDouble operator/(const DoubleDouble& a, const DoubleDouble& b) {
  const double q1 = a.hi / b.hi;
  const DoubleDouble r = a - b * DoubleDouble{q1, 0};
  const double q2 = r.hi / b.hi;
  const DoubleDouble s = r - b * DoubleDouble{q2, 0};
  const double q3 = s.hi / b.hi;
  return DoubleDouble{q1, 0} + DoubleDouble{q2, 0} + DoubleDouble{q3, 0};
}

// The nearest double of the pair.
inline double ToDouble(const DoubleDouble& a) {
  return a.hi + a.lo;
}

}  // namespace polyreg

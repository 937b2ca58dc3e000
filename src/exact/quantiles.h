// The quantiles of the intervals, from
// Boost.Math in 60-digit MPFR arithmetic (exact/high_precision.h): the same
// digits on every processor, which a long double (64 bits on x86, 106 or 113
// on others, 53 in wasm) would not give.
//
// The two-sided critical values come from the central probability itself,
// through the incomplete beta and error functions, never from a tail
// (1 - level) / 2: a level near 0 keeps its digits (t near 0, an interval
// near the fitted value), and a level near 1 is the exact complement of a
// double. For exact/ sources only.
#pragma once

#include <optional>

#include "exact/high_precision.h"

namespace polyreg {

// t with P(|T| <= t) = level, T Student's with `dof` > 0 degrees of freedom;
// 0 < level < 1.
Real StudentCritical(long long dof, double level);

// z with P(|Z| <= z) = level, Z standard normal.
Real NormalCritical(double level);

// The critical value of two-sided intervals at `level`: the normal's, or
// Student's with `dof` degrees of freedom; none for Student's with 0.
std::optional<Real> CriticalValueOf(bool normal, long long dof, double level);

}  // namespace polyreg

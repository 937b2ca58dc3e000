// The work polyreg fit's exact arithmetic may do, and what a fit's sizes
// imply of it. Exact sums hold x^(2 order) in one unit, so a spread of x over
// many decades makes every integer of the fit long, and its cost grows with
// the order and that length, never with the data's bytes alone: a file of a
// few hundred bytes could otherwise take minutes. The work is counted in
// units of about one product of two 64-bit limbs (0.5 to 1.5 ns on the
// machines it was measured on), never timed, so the same input is answered
// or refused alike on every machine; the budgets keep every input of up to a
// megabyte within a few seconds:
//
// - a point: its sums cost about (2 order)^2 / 2 products of its x's limbs
//   (at the finest unit of all the x) and a few of y's. Points up to
//   kLightPointWork each are summed in any number (the cost per point stays
//   flat); beyond it (x spread over hundreds of decades at a high order), at
//   most kMostHeavyWork in all.
// - the solve of one order: (terms)^3 products of integers up to the
//   determinant of the normal matrix, whose bits the sums bound (Hadamard:
//   the sum of the bits of its diagonal), at most kMostSolveWork.
// - the weights of a weighted fit: the 1/sigma^2 of every sigma as whole
//   multiples of one unit, at most kMostWeightBits bits each.
// - the values read back (exact/inverse_prediction.h): the exact evaluations
//   their signs fall back on, counted as they are made, at most
//   kMostReadingWork for all the values of one fit; the values at the x of
//   --predict, the same in all; the plot's curve and its bands, at most
//   kMostPlotWork each (beyond it, the curve from the recurrence in
//   double-doubles and no bands, said in the caption).
#pragma once

#include "exact/exact_moments.h"

namespace polyreg {

inline constexpr double kLightPointWork = 3.0e4;
inline constexpr double kMostHeavyWork = 2.5e9;
inline constexpr double kMostSolveWork = 2.0e10;
inline constexpr long kMostWeightBits = 100'000;
inline constexpr double kMostReadingWork = 3.0e9;
inline constexpr double kMostPlotWork = 2.0e9;

// Of one point's sums at `order`, x and y of these many limbs.
double PointWork(int order, std::size_t xLimbs, std::size_t yLimbs);

// The limbs of x's integers at the largest magnitude of a decimal x
// (10^(mostLeading + 1)) and the finest unit (10^-scale): about
// (mostLeading + scale + 1) log2(10) / 64.
std::size_t DecimalLimbs(long mostLeading, long scale);

// The highest order at most `order` whose points of x of `xLimbs` limbs are
// light; -1 if not even order 0's.
int HighestLightOrder(int order, std::size_t xLimbs);

// Of solving the fit of `order` (of the terms x^lowest .. x^order) from the
// sums: terms^3 D log2 D, D the Hadamard bound of the determinant's bits.
double SolveWork(const IntegerMoments& moments, int order, bool intercept);

// The highest order from lowest up to highest whose solve is within
// kMostSolveWork; lowest - 1 if none.
int HighestSolvedOrder(const IntegerMoments& moments, int lowest, int highest, bool intercept);

// The bits of the largest integer of the sums at `order`: of sum x^(2 order).
long LargestSumBits(const IntegerMoments& moments, int order);

}  // namespace polyreg

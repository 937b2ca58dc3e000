// The exact sums of points given as exact rationals of any denominators
// (1/3 as well as 0.1): the integers of each coordinate in the unit 1/L, L the
// least common multiple of its denominators, and of the weights 1/sigma^2 in
// their greatest common divisor. The same value, field for field, as the
// merge of the sums of any split of the points (exact/moment_merge.h).
//
// For what no accumulator takes: an accumulator (exact/exact_moments.h) reads
// decimals or doubles as they stream in, in powers of ten or of two; these
// sums need every point first (the units come from all of them), and cost big
// integer arithmetic at every point.
#pragma once

#include <gmpxx.h>

#include <span>

#include "exact/exact_moments.h"

namespace polyreg {

// x and y of equal length; sigma empty (unweighted) or of their length, every
// sigma above 0.
IntegerMoments MomentsOfRationals(std::span<const mpq_class> x, std::span<const mpq_class> y,
                                  std::span<const mpq_class> sigma, int order);

}  // namespace polyreg

// The exact merge of sums: the sums of separate parts of a set of points
// (IntegerMoments from any accumulators, in any units) made into the sums of
// all of them, with no rounding. The merge is associative and commutative:
// whatever the split of the points and whatever the order of the merges, the
// result is the same value, field for field, as one accumulator over all the
// points gives.
//
// What it offers:
// - MergeMoments(parts): the parts brought to one common unit each of x, y and
//   the weight (the largest of which every part's is a whole multiple: the
//   finest power of ten of the decimals, the gcd of the weights 1/sigma^2),
//   each rescaled once, and added. Parts without points are the identity.
// - The merged sums serve the fits up to the least order any part serves; the
//   distinct x of the parts are counted once each (a value two parts share is
//   one); the x range is the least and the greatest of the parts'.
// - Its cost: a few multiplications of big integers per sum and part, nothing
//   per point.
//
// Parts weighted and unweighted do not merge: the callers refuse them.
#pragma once

#include <span>
#include <vector>

#include "exact/exact_moments.h"

namespace polyreg {

// At least one part, all weighted or all not.
IntegerMoments MergeMoments(std::span<const IntegerMoments> parts);
IntegerMoments MergeMoments(const IntegerMoments& a, const IntegerMoments& b);

// The sums without points: of every order up to `order`, in the units one
// accumulator starts with.
IntegerMoments EmptyMoments(int order, bool weighted);

// The sums cut to serve fits up to `order` (at most moments.order).
IntegerMoments CutToOrder(const IntegerMoments& moments, int order);

// Whether sums read from elsewhere could be those of points, so that the fits
// from them are those of points too: the normal matrix of the orders their
// distinct x carry positive definite, the residual sum of squares of the
// highest of them not negative (their Gram matrix with y's is positive
// semidefinite), the sum of x within the x range; nothing without points.
bool PossibleSums(const IntegerMoments& moments);

// Every field equal (the scales as written, not as values).
bool SameMoments(const IntegerMoments& a, const IntegerMoments& b);

}  // namespace polyreg

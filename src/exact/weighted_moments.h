// The exact sums of a weighted fit, w = 1/sigma^2 for each point's standard
// uncertainty sigma, as exact rationals: the points of one sigma are summed
// by a MomentAccumulator of their own (integers, no weight per point), and the
// groups are merged at the end into one IntegerMoments whose weight scale is
// the common unit of all the 1/sigma^2. When a file has very many distinct
// sigmas the groups are merged as they come (every 4096), so that
// memory stays bounded; the sums then grow with the common unit, as exact
// sums of that many different fractions must.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "exact/exact_moments.h"
#include "exact/moment_merge.h"

namespace polyreg {

// A few kilobytes each at order 10: files with fewer distinct sigmas are never
// merged before the end.
inline constexpr std::size_t kMostSigmaGroups = 4096;

class WeightedMomentAccumulator {
 public:
  // The groups are merged whenever there are `mostGroups` of them.
  explicit WeightedMomentAccumulator(int order, std::size_t mostGroups = kMostSigmaGroups,
                                     MomentUnit unit = MomentUnit::Decimal);

  // sigma > 0: decimals to a decimal accumulator, finite doubles to a binary one.
  void Add(const DecimalNumber& x, const DecimalNumber& y, const DecimalNumber& sigma);
  void Add(double x, double y, double sigma);

  IntegerMoments Moments() const;
  // The mean of the points' sigma^2 (1/w of a new point); 1 without points.
  mpq_class MeanSigmaSquare() const;

  // The bits of the largest weight as a whole multiple of the common unit of
  // all the 1/sigma^2 so far (at most kMostWeightBits, exact/work_bounds.h).
  long WeightBits() const;
  // Whether the sums' heavy work (of the points' spread, and of merging the
  // groups at their common unit) is beyond kMostHeavyWork.
  bool Overworked() const;
  // The limbs of the largest |X| of a group so far.
  std::size_t XLimbs() const;

 private:
  struct Group {
    mpq_class weight;  // 1/sigma^2
    MomentAccumulator sums;
  };
  void Fold();
  template <typename Number>
  void AddTo(Group& group, const Number& x, const Number& y);
  // The group of a new sigma of weight 1/sigma^2.
  std::size_t NewGroup(const mpq_class& weight);

  int order_;
  MomentUnit unit_;
  std::size_t mostGroups_;
  long long count_ = 0;
  std::map<std::string, std::size_t> index_;             // sigma, normalised, to its group
  std::unordered_map<double, std::size_t> doubleIndex_;  // a binary one's
  std::vector<Group> groups_;
  IntegerMoments folded_;  // the groups merged so far
  bool anyFolded_ = false;
  mpq_class sigmaSquares_ = 0;  // sum sigma^2 of the groups folded
  // The common unit of the weights: gcd of their numerators over the lcm of
  // their denominators; the bits of the largest numerator.
  mpz_class unitNumerator_ = 0;
  mpz_class unitDenominator_ = 1;
  long largestNumeratorBits_ = 0;
  double heavyWork_ = 0;  // of every group's heavy points, and of folding them
  std::size_t xLimbs_ = 0;
};

}  // namespace polyreg

// Where the points of a data file go: the exact sums (weighted by 1/sigma^2
// with a sigma column), and the points as doubles when they are kept.
#pragma once

#include <optional>
#include <string>

#include "exact/exact_moments.h"
#include "exact/weighted_moments.h"
#include "fit/column_binding.h"
#include "fit/data_set.h"

namespace polyreg {

class PointSums {
 public:
  PointSums(int order, bool weighted, bool keepPoints);

  // x of the points added is to be divided by `divisor` (a date's seconds a
  // unit); set before the first point.
  void SetXDivisor(long long divisor) {
    xDivisor_ = divisor;
  }

  void Add(const RowPoint& point);

  // Why the sums of the points so far would take more exact work than
  // polyreg fit does (exact/work_bounds.h): x spread over so many decades at
  // so high an order, or weights with no common unit of few enough digits;
  // none while they do not.
  std::optional<std::string> Overwork() const;

  // The sums into `data`, and the points kept.
  void Finish(DataSet& data);

 private:
  int order_;
  MomentAccumulator sums_;
  std::optional<WeightedMomentAccumulator> weighted_;
  bool keepPoints_;
  long long xDivisor_ = 1;
  std::vector<DataPoint> points_;
  std::vector<double> weights_;
};

}  // namespace polyreg

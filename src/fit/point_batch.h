// Points of a pass copied out of their lines (which the reader reuses) into a
// batch, so that other threads can work on the batch while the pass reads the
// next one.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <string>
#include <vector>

#include "fit/data_options.h"

namespace polyreg {

class PointBatch {
 public:
  void Add(const ScannedPoint& point);
  std::size_t Size() const {
    return points_.size();
  }
  // The point i as it was read: its numbers view the batch (valid until it
  // is cleared or added to).
  ScannedPoint At(std::size_t i) const;
  void Clear();

 private:
  struct HeldNumber {
    bool negative = false;
    std::size_t integerAt = 0, integerSize = 0, fractionAt = 0, fractionSize = 0;
    int exponent = 0;
  };
  struct HeldPoint {
    long long line = 0;
    long long xDivisor = 1;
    HeldNumber x, y, sigma;
    bool hasSigma = false;
    std::size_t exactAt = kNoExact;  // x, y and sigma from there in exact_
  };
  static constexpr std::size_t kNoExact = static_cast<std::size_t>(-1);

  HeldNumber Hold(const DecimalNumber& number);
  DecimalNumber View(const HeldNumber& number) const;

  std::string text_;
  std::vector<HeldPoint> points_;
  std::vector<mpq_class> exact_;
};

}  // namespace polyreg

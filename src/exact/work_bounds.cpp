#include "exact/work_bounds.h"

#include <algorithm>
#include <cmath>

namespace polyreg {

// The powers x^2 .. x^(2 order) of limbs times x's limbs, the products
// y x^k, and the additions of them all.
double PointWork(int order, std::size_t xLimbs, std::size_t yLimbs) {
  const double n = order;
  const double x = static_cast<double>(xLimbs);
  const double y = static_cast<double>(yLimbs);
  return 2 * n * n * x * x + n * n * x * y / 2 + 2 * n * n * x + y * y + 10;
}

std::size_t DecimalLimbs(long mostLeading, long scale) {
  const double digits = static_cast<double>(std::max(1L, mostLeading + scale + 1));
  return static_cast<std::size_t>(digits * 3.3219280948873623 / 64) + 1;
}

int HighestLightOrder(int order, std::size_t xLimbs) {
  int highest = order;
  while (highest >= 0 && PointWork(highest, xLimbs, 1) > kLightPointWork) {
    --highest;
  }
  return highest;
}

double SolveWork(const IntegerMoments& moments, int order, bool intercept) {
  const int lowest = intercept ? 0 : 1;
  const int terms = order - lowest + 1;
  double bits = 0;
  for (int j = 0; j < terms; ++j) {
    bits +=
        static_cast<double>(mpz_sizeinbase(moments.xPowerSums[2 * (j + lowest)].get_mpz_t(), 2));
  }
  bits = std::max(bits, 2.0);
  return static_cast<double>(terms) * terms * terms * bits * std::log2(bits);
}

int HighestSolvedOrder(const IntegerMoments& moments, int lowest, int highest, bool intercept) {
  int order = highest;
  while (order >= lowest && SolveWork(moments, order, intercept) > kMostSolveWork) {
    --order;
  }
  return order;
}

long LargestSumBits(const IntegerMoments& moments, int order) {
  return static_cast<long>(mpz_sizeinbase(moments.xPowerSums[2 * order].get_mpz_t(), 2));
}

}  // namespace polyreg

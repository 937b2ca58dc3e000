// The reference of the statistics tests: the weighted least-squares fit of a
// few exact points by Gauss-Jordan inversion in rationals, independent of the
// program's integer elimination and orthogonal basis, and the integer sums of
// the same points as the data reader makes them.
#pragma once

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "exact/exact_moments.h"

// A namespace of its own: the names must not meet the program's (report/
// has an ExactFit of its own).
namespace polyreg::reference {

struct ExactPoint {
  mpq_class x;
  mpq_class y;
  mpq_class w = 1;
};

struct RationalFit {
  std::vector<std::vector<mpq_class>> inverse;  // (X^T W X)^-1, of the terms fitted
  std::vector<mpq_class> coefficients;          // of x^0 .. x^order (0 below lowest)
  mpq_class rss;
  int lowest = 0;
};

inline mpq_class PowerOf(const mpq_class& x, int k) {
  mpq_class p = 1;
  for (int i = 0; i < k; ++i) {
    p *= x;
  }
  return p;
}

// The fit of the terms x^lowest .. x^order (lowest 1: through the origin).
inline RationalFit RationalFitOf(const std::vector<ExactPoint>& points, int order, int lowest = 0) {
  const int n = order + 1 - lowest;
  std::vector<std::vector<mpq_class>> m(n, std::vector<mpq_class>(2 * n, 0));
  std::vector<mpq_class> b(n, 0);
  for (const ExactPoint& p : points) {
    for (int r = 0; r < n; ++r) {
      b[r] += p.w * p.y * PowerOf(p.x, r + lowest);
      for (int c = 0; c < n; ++c) {
        m[r][c] += p.w * PowerOf(p.x, r + c + 2 * lowest);
      }
    }
  }
  for (int r = 0; r < n; ++r) {
    m[r][n + r] = 1;
  }
  for (int k = 0; k < n; ++k) {
    int pivot = k;
    while (m[pivot][k] == 0) {
      ++pivot;
    }
    std::swap(m[k], m[pivot]);
    const mpq_class inverse = 1 / m[k][k];
    for (mpq_class& entry : m[k]) {
      entry *= inverse;
    }
    for (int r = 0; r < n; ++r) {
      if (r != k && m[r][k] != 0) {
        const mpq_class factor = m[r][k];
        for (int c = 0; c < 2 * n; ++c) {
          m[r][c] -= factor * m[k][c];
        }
      }
    }
  }
  RationalFit fit;
  fit.lowest = lowest;
  fit.inverse.assign(n, std::vector<mpq_class>(n));
  fit.coefficients.assign(order + 1, 0);
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      fit.inverse[r][c] = m[r][n + c];
      fit.coefficients[r + lowest] += fit.inverse[r][c] * b[c];
    }
  }
  fit.rss = 0;
  for (const ExactPoint& p : points) {
    mpq_class value = 0;
    for (int k = 0; k <= order; ++k) {
      value += fit.coefficients[k] * PowerOf(p.x, k);
    }
    fit.rss += p.w * (p.y - value) * (p.y - value);
  }
  return fit;
}

inline mpq_class ValueOf(const RationalFit& fit, const mpq_class& x) {
  mpq_class value = 0;
  for (std::size_t k = 0; k < fit.coefficients.size(); ++k) {
    value += fit.coefficients[k] * PowerOf(x, static_cast<int>(k));
  }
  return value;
}

// v^T (X^T W X)^-1 v, v = (x^lowest, .., x^order).
inline mpq_class ChristoffelOf(const RationalFit& fit, const mpq_class& x) {
  mpq_class sum = 0;
  const int n = static_cast<int>(fit.inverse.size());
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      sum += fit.inverse[r][c] * PowerOf(x, r + c + 2 * fit.lowest);
    }
  }
  return sum;
}

inline mpq_class ExactPress(const std::vector<ExactPoint>& points, const RationalFit& fit) {
  mpq_class press = 0;
  for (const ExactPoint& p : points) {
    const mpq_class deleted = (p.y - ValueOf(fit, p.x)) / (1 - p.w * ChristoffelOf(fit, p.x));
    press += p.w * deleted * deleted;
  }
  return press;
}

// The integer sums of points whose x / xScale, y / yScale and w / wScale are
// integers.
inline IntegerMoments MomentsOf(const std::vector<ExactPoint>& points, int order,
                                const mpq_class& xScale = 1, const mpq_class& yScale = 1,
                                const mpq_class& wScale = 1) {
  IntegerMoments moments;
  moments.order = order;
  moments.xPowerSums.assign(2 * order + 1, 0);
  moments.xyPowerSums.assign(order + 1, 0);
  const auto integer = [](const mpq_class& q) {
    EXPECT_EQ(q.get_den(), 1) << q;
    return mpz_class(q.get_num());
  };
  for (const ExactPoint& p : points) {
    const mpz_class x = integer(p.x / xScale);
    const mpz_class y = integer(p.y / yScale);
    const mpz_class w = integer(p.w / wScale);
    mpz_class power = w;
    for (int k = 0; k <= 2 * order; ++k) {
      moments.xPowerSums[k] += power;
      if (k <= order) {
        moments.xyPowerSums[k] += power * y;
      }
      power *= x;
    }
    moments.ySum += w * y;
    moments.ySquareSum += w * y * y;
  }
  moments.xScale = {xScale.get_num(), xScale.get_den()};
  moments.yScale = {yScale.get_num(), yScale.get_den()};
  moments.weightScale = {wScale.get_num(), wScale.get_den()};
  moments.count = static_cast<long long>(points.size());
  moments.distinctX = order + 1;
  return moments;
}

// |computed - exact| <= 1e-12 |exact| (exactly equal for 0).
inline void ExpectTwelveDigits(double computed, long double exact, const char* what) {
  SCOPED_TRACE(what);
  if (exact == 0) {
    EXPECT_EQ(computed, 0);
    return;
  }
  EXPECT_LE(std::fabs(static_cast<long double>(computed) - exact), 1e-12L * std::fabs(exact))
      << computed << " against " << static_cast<double>(exact);
}

inline long double LongDouble(const mpq_class& q) {
  // Numerator and denominator as long doubles lose nothing for these sizes
  // beyond one rounding each.
  return std::strtold(q.get_num().get_str().c_str(), nullptr) /
         std::strtold(q.get_den().get_str().c_str(), nullptr);
}

}  // namespace polyreg::reference

namespace polyreg {
using namespace reference;  // NOLINT: the tests' own helpers
}  // namespace polyreg

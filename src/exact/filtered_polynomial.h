// The filter of the exact signs of exact/inverse_prediction.cpp: a
// polynomial of exact coefficients held in doubles and in double-doubles,
// each rounded once, in a variable t centred on a range, and its value at a
// point with a rigorous bound on its error (Higham's for Horner's rule, the
// coefficients' and the argument's own roundings). Where |value| exceeds the
// bound, its sign is the exact one's; where not, the exact arithmetic decides.
// For exact/ sources only.
#pragma once

#include <cmath>
#include <vector>

#include "exact/double_double.h"
#include "exact/fit_polynomials.h"
#include "exact/ratio.h"

namespace polyreg {

// A polynomial of x in doubles and in double-doubles, each coefficient
// within `roundings` units of rounding of the exact one; not `usable` where
// one is out of the range of normal doubles (its error then has no relative
// bound).
//
// It is a polynomial of t = (x - centre) / scale, centre a double near the
// middle of the range and scale a power of two near its half-width, so that
// t is small where the roots are sought and x's powers do not cancel.
struct FastPolynomial {
  std::vector<double> coefficients;
  std::vector<DoubleDouble> pairs;
  int roundings = 1;
  bool usable = true;
  double centre = 0;
  double inverseScale = 1;
};

FastPolynomial FastOf(const std::vector<Ratio>& exact);

// The d-th derivative: each coefficient times d integers, rounded d times.
FastPolynomial Differentiated(const FastPolynomial& p, int d);

// The two precisions of the filter: their unit of rounding, and how the
// terms of a polynomial are held.
struct InDoubles {
  using Number = double;
  static constexpr double kUnit = 0x1p-53;
  static const std::vector<double>& Terms(const FastPolynomial& p) {
    return p.coefficients;
  }
  static double Of(double value, const DoubleDouble&) {
    return value;
  }
  static constexpr bool kExactArgument = false;
  static double Argument(double x, double lo, double centre, double inverseScale) {
    return (x - centre + lo) * inverseScale;
  }
};

// A double-double operation is within a few units of 2^-106; 2^-100 leaves
// room.
struct InDoubleDoubles {
  using Number = DoubleDouble;
  static constexpr double kUnit = 0x1p-100;
  static const std::vector<DoubleDouble>& Terms(const FastPolynomial& p) {
    return p.pairs;
  }
  static DoubleDouble Of(double, const DoubleDouble& pair) {
    return pair;
  }
  // x - centre is exact as a pair, and the scale a power of two.
  static constexpr bool kExactArgument = true;
  static DoubleDouble Argument(double x, double lo, double centre, double inverseScale) {
    DoubleDouble difference = double_double::TwoSum(x, -centre);
    if (lo != 0) {
      difference = difference + DoubleDouble{lo, 0};
    }
    return {difference.hi * inverseScale, difference.lo * inverseScale};
  }
};

inline double Approximately(double x) {
  return x;
}
inline double Approximately(const DoubleDouble& x) {
  return ToDouble(x);
}

template <typename Precision>
struct FastValue {
  typename Precision::Number value{};
  double bound = 0;  // on its error
  bool known = false;
};

// Horner's rule in t, with sum |c_k| |t|^k for the bound on its error
// (Higham's gamma_2n, the coefficients' own roundings, a margin for the
// bound's own roundings), and the error of t itself times sum k |c_k| t^(k-1):
// in doubles t is rounded once, in double-doubles it is exact, and an x that
// is `inexact` (a double nearest an exact x) adds its own rounding.
template <typename Precision>
FastValue<Precision> Evaluate(const FastPolynomial& p, double x, bool inexact, double lo = 0) {
  using Number = typename Precision::Number;
  const auto& terms = Precision::Terms(p);
  // At x + lo: a double-double argument, whose sum with -centre is rounded
  // once more (in doubles, lo is an error of its own).
  const Number t = Precision::Argument(x, lo, p.centre, p.inverseScale);
  const double size = std::fabs(Approximately(t));
  double argumentError = inexact ? 0x1p-53 * std::fabs(x) * p.inverseScale : 0;
  if (!Precision::kExactArgument) {
    argumentError += 0x1p-53 * size + 0x1p-53 * std::fabs(lo) * p.inverseScale;
  } else if (lo != 0) {
    argumentError += 0x1p-104 * size;
  }
  Number value{};
  double magnitude = 0;
  double slope = 0;
  for (auto c = terms.rbegin(); c != terms.rend(); ++c) {
    value = value * t + *c;
    slope = slope * size + magnitude;
    magnitude = magnitude * size + std::fabs(Approximately(*c));
  }
  const double degree = static_cast<double>(terms.size());
  const double units = (2 * degree + p.roundings + 4) * Precision::kUnit;
  return {value, (units * magnitude + argumentError * slope) * 1.25, true};
}

// floor(log2 |q|) within one, q not 0.
long Log2Of(const Ratio& q);

// The variable of the filter's polynomials: t = (x - centre) / 2^exponent.
struct Shift {
  double centre = 0;
  int exponent = 0;
};

// unit P(x / xScale) as a polynomial of t, its coefficients
// unit beta^j sum_(k>=j) C(k, j) P_k alpha^(k-j) with x / xScale = alpha +
// beta t (alpha = a / q: integers over q^n), scaled by a power of two so that
// the largest is near 1 (the power in *scaleExponent, when asked for).
FastPolynomial NaturalOf(const IntegerPolynomial& polynomial, const Ratio& xScale,
                         const Ratio& unit, const Shift& shift, long* scaleExponent = nullptr);

}  // namespace polyreg

// The real roots of a function at the resolution of the doubles, for
// exact/inverse_prediction.cpp: the function monotone between given knots
// over a range with exact ends, its sign told exactly (by a filter first, the
// exact arithmetic where it cannot tell), each sign change bisected over the
// doubles to two neighbours and the exact midpoint between them deciding the
// nearer. For exact/ sources only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "exact/ratio.h"

namespace polyreg {

// Where a function of a chain is 0: x, and its signs before and after.
struct Crossing {
  double x = 0;
  int before = 0;
  int after = 0;
};

struct Crossings {
  std::vector<Crossing> roots;  // increasing
  int first = 0;                // the sign at the low end of the range
};

// Where the crossings are.
std::vector<double> Places(const Crossings& crossings);

// A function whose sign is told exactly: at a double through the filter
// (0 where it cannot tell) and exactly, and exactly at a rational.
struct Signed {
  std::function<int(double)> filtered;
  std::function<int(const Ratio&)> exact;
  std::function<int(double)> atKnot;       // an interior point of the range
  std::function<int(const Ratio&)> atEnd;  // an exact end of the range
  // Halfway between two neighbouring doubles, lo and lo + 2 half, through the
  // double-double filter (0 where it cannot tell); none: exact only.
  std::function<int(double lo, double half)> atMidpoint;
  bool precise = true;  // its roots are read: to the last bit; else knots
};

// The root of a sign change between lo and hi, correctly rounded (a knot's
// stops short: see real_roots.cpp).
double Bisect(const Signed& f, double lo, double hi, int loSign);

// The points of the range split by the knots: its exact ends (as their
// nearest doubles) and the knots inside.
struct Range {
  Ratio low;
  Ratio high;
  double xMin = 0;
  double xMax = 0;

  std::vector<double> Points(const std::vector<double>& knots) const;
  // The roots between two points where the sign goes from loSign to its
  // opposite; at an end of the range, lo (or hi) is the double nearest the
  // exact end and may lie on the other side of the root, which then rounds
  // to it.
  double Cross(const Signed& f, double lo, double hi, int loSign, bool lowEnd, bool highEnd) const;
  // The roots of f in the range, f monotone between the knots.
  Crossings RootsOf(const Signed& f, const std::vector<double>& knots) const;
  // The same from the signs at the points already found.
  Crossings CrossingsOf(const Signed& f, const std::vector<double>& points,
                        const std::vector<int>& signs) const;
};

}  // namespace polyreg

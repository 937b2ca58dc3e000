#include "exact/real_roots.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace polyreg {

std::vector<double> Places(const Crossings& crossings) {
  std::vector<double> places;
  for (const Crossing& root : crossings.roots) {
    places.push_back(root.x);
  }
  return places;
}

namespace {

// The doubles in order as integers (-0 and 0 as one).
std::int64_t Key(double d) {
  std::int64_t bits = 0;
  std::memcpy(&bits, &d, sizeof bits);
  return bits >= 0 ? bits : std::numeric_limits<std::int64_t>::min() - bits;
}

// How many doubles from lo to hi, lo <= hi.
std::uint64_t Distance(double lo, double hi) {
  return static_cast<std::uint64_t>(Key(hi)) - static_cast<std::uint64_t>(Key(lo));
}

// The double halfway between lo and hi in that order.
double Between(double lo, double hi) {
  const std::int64_t middle = Key(lo) + static_cast<std::int64_t>(Distance(lo, hi) / 2);
  const std::int64_t bits =
      middle >= 0 ? middle : std::numeric_limits<std::int64_t>::min() - middle;
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace

// The root of a sign change between lo and hi, correctly rounded. A knot
// (a root that only splits the range for another function) stops short
// where the filter cannot tell its sign and 2^24 doubles (2^-29 of it) hold
// it, or, in double-doubles too, 4096: the function it splits may turn that
// close to the knot, and a pair of its roots that close to one of its
// turning points is all that could be missed.
double Bisect(const Signed& f, double lo, double hi, int loSign) {
  constexpr std::uint64_t kKnotDoubles = 4096;
  for (;;) {
    const double middle = Between(lo, hi);
    if (middle == lo || middle == hi) {
      break;
    }
    int sign = f.filtered(middle);
    if (sign == 0) {
      if (!f.precise && Distance(lo, hi) <= kKnotDoubles) {
        return middle;
      }
      sign = f.exact(RatioOf(middle));
    }
    if (sign == 0) {
      return middle;
    }
    (sign == loSign ? lo : hi) = middle;
  }
  if (!f.precise) {
    return lo;
  }
  const double half = (hi - lo) / 2;  // exact, but below the least double
  int sign = f.atMidpoint && half != 0 ? f.atMidpoint(lo, half) : 0;
  if (sign == 0) {
    sign = f.exact(Scaled(RatioOf(lo) + RatioOf(hi), -1));
  }
  if (sign == 0) {  // a tie: to the even significand
    std::uint64_t bits = 0;
    std::memcpy(&bits, &lo, sizeof bits);
    return bits % 2 == 0 ? lo : hi;
  }
  return sign == loSign ? hi : lo;
}

std::vector<double> Range::Points(const std::vector<double>& knots) const {
  std::vector<double> points{xMin};
  for (const double knot : knots) {
    if (knot > points.back() && knot < xMax) {
      points.push_back(knot);
    }
  }
  if (Compare(low, high) < 0) {
    points.push_back(std::max(xMax, points.back()));
  }
  return points;
}

// The roots between two points where the sign goes from loSign to its
// opposite. At an end of the range, lo (or hi) is the double nearest the
// exact end and may lie on the other side of the root: the root is then
// between the two, and rounds to that double.
double Range::Cross(const Signed& f, double lo, double hi, int loSign, bool lowEnd,
                    bool highEnd) const {
  const auto sign = [&f](double x) {
    const int fast = f.filtered(x);
    return fast != 0 ? fast : f.exact(RatioOf(x));
  };
  if (lowEnd && sign(lo) != loSign) {
    return lo;
  }
  if (highEnd && sign(hi) != -loSign) {
    return hi;
  }
  return Bisect(f, lo, hi, loSign);
}

// The roots of f in the range, f monotone between the knots.
Crossings Range::RootsOf(const Signed& f, const std::vector<double>& knots) const {
  const std::vector<double> points = Points(knots);
  std::vector<int> signs;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const bool end = i == 0 || i + 1 == points.size();
    signs.push_back(end ? f.atEnd(i == 0 ? low : high) : f.atKnot(points[i]));
  }
  return CrossingsOf(f, points, signs);
}

Crossings Range::CrossingsOf(const Signed& f, const std::vector<double>& points,
                             const std::vector<int>& signs) const {
  Crossings crossings;
  crossings.first = signs.front();
  const auto side = [&signs](std::size_t i) { return i < signs.size() ? signs[i] : 0; };
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (signs[i] == 0) {
      crossings.roots.push_back({points[i], i == 0 ? 0 : signs[i - 1], side(i + 1)});
    } else if (i + 1 < points.size() && signs[i + 1] != 0 && signs[i + 1] != signs[i]) {
      crossings.roots.push_back(
          {Cross(f, points[i], points[i + 1], signs[i], i == 0, i + 2 == points.size()), signs[i],
           signs[i + 1]});
    }
  }
  return crossings;
}

}  // namespace polyreg

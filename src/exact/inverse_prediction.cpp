#include "exact/inverse_prediction.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "exact/high_precision.h"
#include "exact/quantiles.h"

namespace polyreg {
namespace {

// The 60-digit t^2 is right to 45 digits: a ratio against it closer than
// this is on the band's edge.
const Real& Undecided() {
  static const Real undecided = pow(Real(10), -44);
  return undecided;
}

// A polynomial of x in doubles and in double-doubles, each coefficient
// within `roundings` units of rounding of the exact one; not `usable` where
// one is out of the range of normal doubles (its error then has no relative
// bound).
struct FastPolynomial {
  std::vector<double> coefficients;
  std::vector<DoubleDouble> pairs;
  int roundings = 1;
  bool usable = true;
};

FastPolynomial FastOf(const std::vector<Ratio>& exact) {
  FastPolynomial fast;
  for (const Ratio& c : exact) {
    const DoubleDouble pair = NearestDoubleDouble(c);
    fast.usable = fast.usable && (Sign(c) == 0 || std::isnormal(pair.hi));
    fast.coefficients.push_back(pair.hi);
    fast.pairs.push_back(pair);
  }
  return fast;
}

// The d-th derivative: each coefficient times d integers, rounded d times.
FastPolynomial Differentiated(const FastPolynomial& p, int d) {
  FastPolynomial derivative;
  derivative.roundings = p.roundings + d;
  derivative.usable = p.usable;
  for (std::size_t j = static_cast<std::size_t>(d); j < p.coefficients.size(); ++j) {
    double c = p.coefficients[j];
    DoubleDouble pair = p.pairs[j];
    for (int i = 0; i < d; ++i) {
      const double factor = static_cast<double>(j - static_cast<std::size_t>(i));
      c *= factor;
      pair = pair * DoubleDouble{factor, 0};
    }
    derivative.usable = derivative.usable && std::isfinite(c);
    derivative.coefficients.push_back(c);
    derivative.pairs.push_back(pair);
  }
  return derivative;
}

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

// Horner's rule, with sum |c_k| |x|^k for the bound on its error (Higham's
// gamma_2n, the coefficients' own roundings, an argument itself rounded once
// where it is `inexact`, and a margin for the bound's own roundings).
template <typename Precision>
FastValue<Precision> Evaluate(const FastPolynomial& p, double x, bool inexact) {
  using Number = typename Precision::Number;
  const auto& terms = Precision::Terms(p);
  Number value{};
  double magnitude = 0;
  for (auto c = terms.rbegin(); c != terms.rend(); ++c) {
    value = value * Number{x} + *c;
    magnitude = magnitude * std::fabs(x) + std::fabs(Approximately(*c));
  }
  const double degree = static_cast<double>(terms.size());
  // The coefficients' roundings are of doubles in either precision's pairs
  // past the first, and the argument's of a double.
  const double units =
      (2 * degree + p.roundings + 4) * Precision::kUnit + (inexact ? (degree + 2) * 0x1p-53 : 0);
  return {value, units * magnitude * 1.25, true};
}

// C(n, k), exact in a double for n <= 60.
double Binomial(int n, int k) {
  double c = 1;
  for (int i = 1; i <= k; ++i) {
    c = c * (n - k + i) / i;
  }
  return c;
}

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

std::vector<double> Places(const Crossings& crossings) {
  std::vector<double> places;
  for (const Crossing& root : crossings.roots) {
    places.push_back(root.x);
  }
  return places;
}

// A connected piece of the range where the band holds y: g <= 0.
struct Inside {
  std::optional<double> low;  // none: from the low end of the range
  std::optional<double> high;
};

std::vector<Inside> InsidesOf(const Crossings& edges) {
  std::vector<Inside> insides;
  bool inside = edges.first < 0;
  Inside current;
  for (const Crossing& edge : edges.roots) {
    if (edge.after < 0 && !inside) {
      current = {edge.x, std::nullopt};
      inside = true;
    } else if (edge.after > 0 && inside) {
      current.high = edge.x;
      insides.push_back(current);
      inside = false;
    }
  }
  if (inside) {
    current.high.reset();
    insides.push_back(current);
  }
  return insides;
}

}  // namespace

struct InverseReader::Chains {
  Ratio xScale;
  Ratio yScale;
  mpz_class determinant;
  Ratio low;  // the range of x, exact
  Ratio high;
  double xMin = 0;  // and its nearest doubles
  double xMax = 0;
  int degree = 0;                     // of p
  std::vector<IntegerPolynomial> p;   // P and its derivatives, in the sums' units
  std::vector<FastPolynomial> fastP;  // p and its derivatives, in x and y
  std::vector<double> turns;          // the roots of p' in the range
  // The band: G = (P - Y)^2 - T K (V + c0), g in x and y.
  bool band = false;
  int bandDegree = 0;
  Real t2;  // the critical value squared
  DoubleDouble fastT2;
  Ratio kappa;         // K = F det / (ys^2 ws)
  Ratio deltaUnit;     // K c0 / nu = F det^2 / ys^2
  DoubleDouble fastF;  // F
  DoubleDouble fastNew;
  mpq_class newObservation;
  std::vector<IntegerPolynomial> variances;  // V and its derivatives
  std::vector<FastPolynomial> fastV;
  std::vector<double> bandTop;  // the roots of g's derivative of order degree + 1

  // The d-th derivative of p - y, or of g = (p - y)^2 - t^2 F (V + nu):
  // by Leibniz, sum_k C(d, k) q_k q_(d-k) - t^2 F V^(d), q_0 = p - y and
  // q_k = p^(k), which keeps the terms of the size of (p - y)^2, not of p^2.
  struct Level {
    int order = 0;
    bool band = false;
    Ratio y;  // y det / ys: Y in the sums' units
    DoubleDouble fastY;
  };

  Ratio XOf(const Ratio& x) const {
    return x / xScale;
  }

  // The sign the filter's precision proves, or 0 when its error bound does
  // not.
  template <typename Precision>
  int FastSign(const Level& level, double x, bool inexact) const {
    using Number = typename Precision::Number;
    const int d = level.order;
    const int first = level.band ? std::max(0, d - degree) : d;
    const int last = level.band ? std::min(d, degree) : d;
    std::vector<FastValue<Precision>> q(static_cast<std::size_t>(degree + 1));
    for (int k = first; k <= last; ++k) {
      for (const int i : {k, level.band ? d - k : k}) {
        if (!fastP[i].usable) {
          return 0;
        }
        if (!q[i].known) {
          q[i] = Evaluate<Precision>(fastP[i], x, inexact);
          if (i == 0) {
            q[0].value = q[0].value - Precision::Of(level.fastY.hi, level.fastY);
            q[0].bound += 2 * Precision::kUnit *
                          (std::fabs(level.fastY.hi) + std::fabs(Approximately(q[0].value)));
          }
        }
      }
    }
    Number value{};
    double bound = 0;
    double size = 0;
    if (!level.band) {
      value = q[d].value;
      bound = q[d].bound;
    } else {
      for (int k = first; k <= last; ++k) {
        const FastValue<Precision>& a = q[k];
        const FastValue<Precision>& b = q[d - k];
        const double c = Binomial(d, k);
        const Number term = Number{c} * a.value * b.value;
        value = value + term;
        bound += c * (std::fabs(Approximately(a.value)) * b.bound +
                      std::fabs(Approximately(b.value)) * a.bound + a.bound * b.bound);
        size += std::fabs(Approximately(term));
      }
      if (!fastV[d].usable) {
        return 0;
      }
      const FastValue<Precision> v = Evaluate<Precision>(fastV[d], x, inexact);
      const Number scale = Precision::Of(fastT2.hi, fastT2) * Precision::Of(fastF.hi, fastF);
      const Number inner = d == 0 ? v.value + Precision::Of(fastNew.hi, fastNew) : v.value;
      value = value - scale * inner;
      bound += std::fabs(Approximately(scale)) * v.bound;
      size += std::fabs(Approximately(scale)) *
              (std::fabs(Approximately(v.value)) + (d == 0 ? fastNew.hi : 0));
      // The products and sums of the terms, and the roundings of y, t^2, F
      // and nu in them: a few units each.
      bound += (last - first + 14) * Precision::kUnit * size;
    }
    const double approximate = Approximately(value);
    if (!std::isfinite(approximate) || !std::isfinite(bound) ||
        std::fabs(approximate) <= bound * 1.25 + 1e-300) {
      return 0;
    }
    return approximate > 0 ? 1 : -1;
  }

  // The filter's sign in doubles, then in double-doubles; 0 if neither.
  int Filtered(const Level& level, double x) const {
    const int fast = FastSign<InDoubles>(level, x, false);
    return fast != 0 ? fast : FastSign<InDoubleDoubles>(level, x, false);
  }

  // At a turning point k of p (a double next to the exact one, c), p - y is
  // taken for 0 where |p(k) - y| <= |p''(k)| ulp(k)^2: by Taylor's theorem
  // p(k) - y = p(c) - y + p''/2 (k - c)^2, so a root touching the axis at c
  // (or two roots either side of it) lies within an ulp of k.
  int ExactSign(const Level& level, const Ratio& x, bool turn) const {
    const int d = level.order;
    const Ratio at = XOf(x);
    // q_k over one denominator, b^degree y.den.
    const int first = level.band ? std::max(0, d - degree) : d;
    const int last = level.band ? std::min(d, degree) : d;
    const bool touch = turn && !level.band && d == 0 && degree >= 2;
    std::vector<mpz_class> q(static_cast<std::size_t>(degree + 1));
    std::vector<bool> known(static_cast<std::size_t>(degree + 1), false);
    std::vector<mpz_class> powers{1};  // b^k
    for (int k = 1; k <= degree; ++k) {
      powers.push_back(powers.back() * at.den);
    }
    const auto value = [&](int k) {
      if (!known[k]) {
        const Ratio v = ValueOfPolynomial(p[k], at);  // over b^(degree - k)
        q[k] = v.num * powers[k] * level.y.den;
        if (k == 0) {
          q[0] -= level.y.num * powers[degree];
        }
        known[k] = true;
      }
      return q[k];
    };
    if (!level.band) {
      if (touch) {
        const Ratio ulp = XOf(RatioOf(std::nextafter(std::fabs(NearestDouble(x)), INFINITY) -
                                      std::fabs(NearestDouble(x))));
        if (Compare(RatioOf(mpz_class(abs(value(0)))),
                    RatioOf(mpz_class(abs(value(2)))) * ulp * ulp) <= 0) {
          return 0;
        }
      }
      return sgn(value(d));
    }
    mpz_class e = 0;
    for (int k = first; k <= last; ++k) {
      const mpz_class c(Binomial(d, k));
      e += c * value(k) * value(d - k);
    }
    const mpz_class denominator = powers[degree] * level.y.den;
    const Ratio v = ValueOfPolynomial(variances[d], at);
    Ratio w = kappa * v;
    if (d == 0) {
      w = w + deltaUnit * RatioOf(newObservation);
    }
    if (Sign(w) == 0 || e == 0) {
      return Sign(w) == 0 ? sgn(e) : -Sign(w);
    }
    const Real difference = RealOf(Ratio{e, denominator * denominator}) / RealOf(w) - t2;
    if (abs(difference) <= Undecided() * t2) {
      return 0;
    }
    return Sign(w) * (difference > 0 ? 1 : -1);
  }

  int SignAt(const Level& level, double x, bool knot) const {
    if (knot && !level.band && level.order == 0 && degree >= 2) {
      return ExactSign(level, RatioOf(x), true);
    }
    const int fast = Filtered(level, x);
    return fast != 0 ? fast : ExactSign(level, RatioOf(x), false);
  }

  // At an exact end of the range: from its nearest double where the bound
  // allows, with the rounding of the argument in it.
  int SignAtEnd(const Level& level, const Ratio& end) const {
    const double near = NearestDouble(end);
    const int fast = FastSign<InDoubles>(level, near, Compare(RatioOf(near), end) != 0);
    return fast != 0 ? fast : ExactSign(level, end, false);
  }
  // The root of a sign change between lo and hi, correctly rounded. A knot
  // (a root of a derivative that only splits the range) stops short where
  // the filter cannot tell its sign: 2^24 doubles (2^-29 of it) where doubles
  // cannot, 4096 where double-doubles cannot either. The function it splits
  // may turn that close to the knot, and a pair of its roots that close to
  // one of its turning points is all that could be missed. The roots that
  // are read, and the turning points of p (where a root may touch the axis),
  // are found to the last bit.
  double Bisect(const Level& level, double lo, double hi, int loSign) const {
    const bool precise = level.band ? level.order == 0 : level.order <= 1;
    constexpr std::uint64_t kKnotDoublesInDoubles = std::uint64_t{1} << 24;
    constexpr std::uint64_t kKnotDoubles = 4096;
    for (;;) {
      const double middle = Between(lo, hi);
      if (middle == lo || middle == hi) {
        break;
      }
      int sign = FastSign<InDoubles>(level, middle, false);
      if (sign == 0 && !precise && Distance(lo, hi) <= kKnotDoublesInDoubles) {
        return middle;
      }
      if (sign == 0) {
        sign = FastSign<InDoubleDoubles>(level, middle, false);
      }
      if (sign == 0) {
        if (!precise && Distance(lo, hi) <= kKnotDoubles) {
          return middle;
        }
        sign = ExactSign(level, RatioOf(middle), false);
      }
      if (sign == 0) {
        return middle;
      }
      (sign == loSign ? lo : hi) = middle;
    }
    if (!precise) {
      return lo;
    }
    const int sign = ExactSign(level, Scaled(RatioOf(lo) + RatioOf(hi), -1), false);
    if (sign == 0) {  // a tie: to the even significand
      std::uint64_t bits = 0;
      std::memcpy(&bits, &lo, sizeof bits);
      return bits % 2 == 0 ? lo : hi;
    }
    return sign == loSign ? hi : lo;
  }

  // The roots in the range of a function monotone between the knots, with
  // the function's signs either side; the range's ends are the exact
  // extremes of the data's x.
  Crossings RootsOf(const Level& level, const std::vector<double>& knots) const {
    std::vector<double> points{xMin};
    for (const double knot : knots) {
      if (knot > points.back() && knot < xMax) {
        points.push_back(knot);
      }
    }
    if (Compare(low, high) < 0) {
      points.push_back(std::max(xMax, points.back()));
    }
    std::vector<int> signs;
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (i == 0 || i + 1 == points.size()) {
        signs.push_back(SignAtEnd(level, i == 0 ? low : high));
      } else {
        signs.push_back(SignAt(level, points[i], true));
      }
    }
    Crossings crossings;
    crossings.first = signs.front();
    const auto side = [&signs](std::size_t i) { return i < signs.size() ? signs[i] : 0; };
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (signs[i] == 0) {
        crossings.roots.push_back({points[i], i == 0 ? 0 : signs[i - 1], side(i + 1)});
      } else if (i + 1 < points.size() && signs[i + 1] != 0 && signs[i + 1] != signs[i]) {
        crossings.roots.push_back(
            {Cross(level, points[i], points[i + 1], signs[i], i == 0, i + 2 == points.size()),
             signs[i], signs[i + 1]});
      }
    }
    return crossings;
  }

  // The root between lo and hi, where the sign goes from loSign to its
  // opposite. At an end of the range, lo (or hi) is the double nearest the
  // exact end and may lie on the other side of the root: the root is then
  // between the two, and rounds to that double.
  double Cross(const Level& level, double lo, double hi, int loSign, bool lowEnd,
               bool highEnd) const {
    if (lowEnd) {
      const int sign = SignAt(level, lo, false);
      if (sign != loSign) {
        return lo;
      }
    }
    if (highEnd) {
      const int sign = SignAt(level, hi, false);
      if (sign != -loSign) {
        return hi;
      }
    }
    return Bisect(level, lo, hi, loSign);
  }

  // The doubles in order as integers (-0 and 0 as one).
  static std::int64_t Key(double d) {
    std::int64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    return bits >= 0 ? bits : std::numeric_limits<std::int64_t>::min() - bits;
  }

  // How many doubles from lo to hi, lo <= hi.
  static std::uint64_t Distance(double lo, double hi) {
    return static_cast<std::uint64_t>(Key(hi)) - static_cast<std::uint64_t>(Key(lo));
  }

  // The double halfway between lo and hi in that order.
  static double Between(double lo, double hi) {
    const std::int64_t middle = Key(lo) + static_cast<std::int64_t>(Distance(lo, hi) / 2);
    const std::int64_t bits =
        middle >= 0 ? middle : std::numeric_limits<std::int64_t>::min() - middle;
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  // A band narrower than the doubles around a root r holds none of them: its
  // ends lie within an ulp of r, and each rounds to r or a neighbour as g at
  // the halfway point to that neighbour is negative or not.
  void Narrow(const Level& g, double root, InverseRoot& inverse) const {
    const auto end = [&](double neighbour, const Ratio& rangeEnd) -> std::optional<double> {
      if (root == neighbour) {  // at the end of the range
        return ExactSign(g, rangeEnd, false) < 0 ? std::nullopt : std::optional(root);
      }
      const Ratio halfway = Scaled(RatioOf(root) + RatioOf(neighbour), -1);
      return ExactSign(g, halfway, false) < 0 ? neighbour : root;
    };
    inverse.low = end(root > xMin ? std::nextafter(root, -INFINITY) : root, low);
    inverse.high = end(root < xMax ? std::nextafter(root, INFINITY) : root, high);
  }

  Level PLevel(int d, const Ratio& yUnits, const DoubleDouble& fastY) const {
    return {d, false, yUnits, fastY};
  }

  Level GLevel(int d, const Ratio& yUnits, const DoubleDouble& fastY) const {
    return {d, true, yUnits, fastY};
  }
};

InverseReader::~InverseReader() = default;
InverseReader::InverseReader(InverseReader&&) noexcept = default;
InverseReader& InverseReader::operator=(InverseReader&&) noexcept = default;

InverseReader::InverseReader(const FitPolynomials& fit, const ErrorModel& model, double level,
                             const Ratio& xLeast, const Ratio& xGreatest)
    : chains_(std::make_unique<Chains>()) {
  Chains& c = *chains_;
  c.low = xLeast;
  c.high = Compare(xGreatest, xLeast) > 0 ? xGreatest : xLeast;
  c.xScale = fit.xScale;
  c.yScale = fit.yScale;
  c.determinant = fit.determinant;
  c.xMin = NearestDouble(c.low);
  c.xMax = NearestDouble(c.high);
  IntegerPolynomial value = fit.value;
  while (value.size() > 1 && value.back() == 0) {
    value.pop_back();
  }
  c.degree = static_cast<int>(value.size()) - 1;
  // The natural units: p(x) = ys P(x / xs) / det.
  std::vector<Ratio> natural;
  Ratio unit = fit.yScale / RatioOf(fit.determinant);
  for (const mpz_class& coefficient : value) {
    natural.push_back(RatioOf(coefficient) * unit);
    unit = unit / fit.xScale;
  }
  const FastPolynomial fastValue = FastOf(natural);
  for (int d = 0; d <= c.degree; ++d) {
    c.p.push_back(Derivative(value, d));
    c.fastP.push_back(Differentiated(fastValue, d));
  }
  // The turning points of p, from the top of its chain.
  std::vector<double> knots;
  for (int d = c.degree - 1; d >= 1; --d) {
    knots = Places(c.RootsOf(c.PLevel(d, {0, 1}, {}), knots));
  }
  c.turns = knots;

  const std::optional<Real> critical =
      CriticalValueOf(model.absoluteSigma, model.degreesOfFreedom, level);
  if (!critical || !model.factor || c.degree == 0) {
    return;
  }
  c.band = true;
  c.t2 = *critical * *critical;
  c.fastT2 = {FaithfulDouble(c.t2), FaithfulDouble(c.t2 - Real(FaithfulDouble(c.t2)))};
  const Ratio factor = RatioOf(*model.factor);
  const Ratio ySquare = fit.yScale * fit.yScale;
  c.kappa = factor * RatioOf(fit.determinant) / (ySquare * fit.weightScale);
  c.deltaUnit = factor * RatioOf(mpz_class(fit.determinant * fit.determinant)) / ySquare;
  c.newObservation = model.newObservation;
  c.fastF = NearestDoubleDouble(factor);
  c.fastNew = NearestDoubleDouble(RatioOf(model.newObservation));
  IntegerPolynomial variance = fit.variance;
  while (variance.size() > 1 && variance.back() == 0) {
    variance.pop_back();
  }
  c.bandDegree = std::max(2 * c.degree, static_cast<int>(variance.size()) - 1);
  // The variance in x: V(x / xs) / (det ws).
  std::vector<Ratio> naturalVariance;
  unit = Ratio{1, 1} / (RatioOf(fit.determinant) * fit.weightScale);
  for (const mpz_class& coefficient : variance) {
    naturalVariance.push_back(RatioOf(coefficient) * unit);
    unit = unit / fit.xScale;
  }
  const FastPolynomial fastVariance = FastOf(naturalVariance);
  for (int d = 0; d <= c.bandDegree; ++d) {
    c.variances.push_back(Derivative(variance, d));
    c.fastV.push_back(Differentiated(fastVariance, d));
  }
  knots.clear();
  for (int d = c.bandDegree - 1; d > c.degree; --d) {
    knots = Places(c.RootsOf(c.GLevel(d, {0, 1}, {}), knots));
  }
  c.bandTop = knots;
}

InverseReading InverseReader::Read(const mpq_class& y) const {
  const Chains& c = *chains_;
  InverseReading reading;
  reading.y = NearestDouble(y);
  const Ratio exactY = RatioOf(y);
  if (c.degree == 0) {
    // A constant: every x or none.
    reading.everyX = Compare(Ratio{c.p[0][0], c.determinant} * c.yScale, exactY) == 0;
    return reading;
  }
  const Ratio yUnits = exactY * RatioOf(c.determinant) / c.yScale;  // Y det
  const DoubleDouble fastY = NearestDoubleDouble(exactY);
  std::vector<double> roots;
  for (const Crossing& root : c.RootsOf(c.PLevel(0, yUnits, fastY), c.turns).roots) {
    if (roots.empty() || roots.back() != root.x) {
      roots.push_back(root.x);
    }
  }
  std::vector<Inside> insides;
  if (c.band) {
    reading.intervals = true;
    std::vector<double> knots = c.bandTop;
    for (int d = c.degree; d >= 1; --d) {
      knots = Places(c.RootsOf(c.GLevel(d, yUnits, fastY), knots));
    }
    insides = InsidesOf(c.RootsOf(c.GLevel(0, yUnits, fastY), knots));
  }
  for (const double root : roots) {
    InverseRoot inverse;
    inverse.x = root;
    // The piece of the band around the root (a double of the piece at each
    // end: where the band is narrower than an ulp, both ends may be the root's).
    const auto around = std::find_if(insides.begin(), insides.end(), [root](const Inside& in) {
      return (!in.low || *in.low <= root) && (!in.high || root <= *in.high);
    });
    if (around != insides.end()) {
      inverse.low = around->low;
      inverse.high = around->high;
    } else if (c.band) {
      c.Narrow(c.GLevel(0, yUnits, fastY), root, inverse);
    }
    reading.roots.push_back(inverse);
  }
  return reading;
}

}  // namespace polyreg

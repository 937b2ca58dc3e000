#include "exact/inverse_prediction.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>

#include "exact/filtered_polynomial.h"
#include "exact/high_precision.h"
#include "exact/quantiles.h"
#include "exact/real_roots.h"
#include "exact/work_bounds.h"

namespace polyreg {
namespace {

// The 60-digit t^2 is right to 45 digits: a ratio against it closer than
// this is on the band's edge.
const Real& Undecided() {
  static const Real undecided = pow(Real(10), -44);
  return undecided;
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

// The signs of e - T w, e and w exact, against the 60-digit T.
int SignAgainst(const Ratio& e, const Ratio& w, const Real& t) {
  if (Sign(w) == 0 || Sign(e) == 0) {
    return Sign(w) == 0 ? Sign(e) : -Sign(w);
  }
  const Real difference = RealOf(e) / RealOf(w) - t;
  if (abs(difference) <= Undecided() * t) {
    return 0;
  }
  return Sign(w) * (difference > 0 ? 1 : -1);
}

// A band narrower than the doubles around a root r holds none of them: its
// ends lie within an ulp of r, and each rounds to r or a neighbour as g at
// the halfway point to that neighbour is negative or not.
void Narrow(const Signed& g, const Range& range, double root, InverseRoot& inverse) {
  const auto end = [&](double neighbour, const Ratio& rangeEnd) -> std::optional<double> {
    if (root == neighbour) {  // at the end of the range
      return g.exact(rangeEnd) < 0 ? std::nullopt : std::optional(root);
    }
    const Ratio halfway = Scaled(RatioOf(root) + RatioOf(neighbour), -1);
    return g.exact(halfway) < 0 ? neighbour : root;
  };
  inverse.low = end(root > range.xMin ? std::nextafter(root, -INFINITY) : root, range.low);
  inverse.high = end(root < range.xMax ? std::nextafter(root, INFINITY) : root, range.high);
}

IntegerPolynomial Trimmed(IntegerPolynomial polynomial) {
  while (polynomial.size() > 1 && polynomial.back() == 0) {
    polynomial.pop_back();
  }
  return polynomial;
}

}  // namespace

struct InverseReader::Chains {
  Ratio xScale;
  Ratio yScale;
  mpz_class determinant;
  Range range;
  int degree = 0;                     // of p
  std::vector<IntegerPolynomial> p;   // P and its derivatives, in the sums' units
  std::vector<FastPolynomial> fastP;  // p and its derivatives, in x and y
  std::vector<double> turns;          // the roots of p' in the range
  // The band, p -+ t s(x), s^2 = F (V + nu); g = (p - y)^2 - t^2 s^2.
  bool band = false;
  Real t;
  Real t2;
  DoubleDouble fastT2;
  Ratio kappa;   // K = F det / (ys^2 ws)
  Ratio offset;  // K c0, c0 = det ws nu
  Ratio c0;
  Ratio spread;                // F / (det ws): s^2 = spread (V + c0)
  IntegerPolynomial variance;  // V, in the sums' units
  FastPolynomial fastV;        // V in x
  DoubleDouble fastF;
  DoubleDouble fastNew;
  // The turning points of the band's curves: the roots of
  // A - t^2 lambda B, A = 4 P'^2 W, B = W'^2 (in x: a and b, scaled).
  std::vector<IntegerPolynomial> a;
  std::vector<IntegerPolynomial> b;
  std::vector<FastPolynomial> fastA;
  std::vector<FastPolynomial> fastB;
  Ratio lambda;
  DoubleDouble fastMu;  // lambda times the scales of a and b
  std::vector<double> bandKnots;
  std::vector<Real> upperValues;  // p + t s at each point of the knots (ends included)
  std::vector<Real> lowerValues;

  Ratio XOf(const Ratio& x) const {
    return x / xScale;
  }

  // The exact evaluations, counted (exact/work_bounds.h): a Horner pass of
  // n products of a coefficient and the growing sum by the argument's limbs.
  // Past kMostReadingWork the reader is exhausted, and every exact sign from
  // then on is 0 (undecided) at no cost.
  double budget = kMostReadingWork;
  mutable double work = 0;
  mutable bool exhausted = false;

  Ratio Value(const IntegerPolynomial& polynomial, const Ratio& at) const {
    std::size_t coefficient = 0;
    for (const mpz_class& c : polynomial) {
      coefficient = std::max(coefficient, mpz_size(c.get_mpz_t()));
    }
    const double n = static_cast<double>(polynomial.size());
    const double argument =
        static_cast<double>(mpz_size(at.num.get_mpz_t()) + mpz_size(at.den.get_mpz_t()) + 1);
    work += n * (static_cast<double>(coefficient) + n * argument) * argument;
    exhausted = exhausted || work > budget;
    return ValueOfPolynomial(polynomial, at);
  }

  // --- p^(d) - [d = 0] y ---

  template <typename Precision>
  FastValue<Precision> FastDifference(const DoubleDouble& y, double x, bool inexact,
                                      double lo = 0) const {
    FastValue<Precision> q = Evaluate<Precision>(fastP[0], x, inexact, lo);
    q.value = q.value - Precision::Of(y.hi, y);
    q.bound += 2 * Precision::kUnit * (std::fabs(y.hi) + std::fabs(Approximately(q.value)));
    return q;
  }

  template <typename Precision>
  int FastP(int d, const DoubleDouble& y, double x, bool inexact, double lo = 0) const {
    if (!fastP[d].usable) {
      return 0;
    }
    const FastValue<Precision> q = d == 0 ? FastDifference<Precision>(y, x, inexact, lo)
                                          : Evaluate<Precision>(fastP[d], x, inexact, lo);
    return Decided(Approximately(q.value), q.bound);
  }

  static int Decided(double value, double bound) {
    if (!std::isfinite(value) || !std::isfinite(bound) ||
        std::fabs(value) <= bound * 1.25 + 1e-300) {
      return 0;
    }
    return value > 0 ? 1 : -1;
  }

  // P(X) - Y det / ys, exact.
  Ratio ExactDifference(const Ratio& yUnits, const Ratio& at) const {
    return Value(p[0], at) - yUnits;
  }

  // At a turning point k of p (a double next to the exact one, c), p - y is
  // taken for 0 where |p(k) - y| <= |p''(k)| ulp(k)^2: by Taylor's theorem
  // p(k) - y = p(c) - y + p''/2 (k - c)^2, so a root touching the axis at c
  // (or two roots either side of it) lies within an ulp of k.
  int ExactP(int d, const Ratio& yUnits, const Ratio& x, bool turn) const {
    if (exhausted) {
      return 0;
    }
    const Ratio at = XOf(x);
    if (d > 0) {
      return Sign(Value(p[d], at));
    }
    const Ratio difference = ExactDifference(yUnits, at);
    if (turn && degree >= 2) {
      const double k = NearestDouble(x);
      const Ratio ulp = XOf(RatioOf(std::nextafter(std::fabs(k), INFINITY) - std::fabs(k)));
      if (Compare(Abs(difference), Abs(Value(p[2], at)) * ulp * ulp) <= 0) {
        return 0;
      }
    }
    return Sign(difference);
  }

  // Whether p - y at the turning point k is certainly not within the
  // touching distance |p''| ulp^2 of 0: the double-double filter's bound of
  // p - y and p'' tells it, in t (where p'' and ulp are both scaled by the
  // range's power of two); none where it cannot.
  std::optional<int> ClearOfTouching(const DoubleDouble& y, double k) const {
    if (!fastP[0].usable || degree < 2 || !fastP[2].usable) {
      return std::nullopt;
    }
    const FastValue<InDoubleDoubles> q = FastDifference<InDoubleDoubles>(y, k, false);
    const FastValue<InDoubleDoubles> curvature = Evaluate<InDoubleDoubles>(fastP[2], k, false);
    const double ulp =
        (std::nextafter(std::fabs(k), INFINITY) - std::fabs(k)) * fastP[0].inverseScale;
    const double value = std::fabs(Approximately(q.value));
    const double touching =
        (std::fabs(Approximately(curvature.value)) + curvature.bound) * ulp * ulp;
    if (!std::isfinite(value) || !std::isfinite(touching) ||
        value - q.bound <= touching * 1.25 + 1e-300) {
      return std::nullopt;
    }
    return Approximately(q.value) > 0 ? 1 : -1;
  }

  // At an exact end: the doubles at its nearest double, the argument's
  // rounding in their bound.
  template <typename Fast>
  static int AtEnd(const Ratio& end, Fast fast, const std::function<int(const Ratio&)>& exact) {
    const double near = NearestDouble(end);
    const int sign = fast(near, Compare(RatioOf(near), end) != 0);
    return sign != 0 ? sign : exact(end);
  }

  Signed PFunction(int d, const Ratio& yUnits, const DoubleDouble& y) const {
    Signed f;
    f.filtered = [this, d, y](double x) {
      const int fast = FastP<InDoubles>(d, y, x, false);
      return fast != 0 ? fast : FastP<InDoubleDoubles>(d, y, x, false);
    };
    f.exact = [this, d, yUnits](const Ratio& x) { return ExactP(d, yUnits, x, false); };
    f.atKnot = [this, d, y, yUnits, filtered = f.filtered](double x) {
      if (d == 0) {
        if (const std::optional<int> clear = ClearOfTouching(y, x)) {
          return *clear;
        }
        return ExactP(0, yUnits, RatioOf(x), true);
      }
      const int fast = filtered(x);
      return fast != 0 ? fast : ExactP(d, yUnits, RatioOf(x), false);
    };
    f.atEnd = [this, d, y, exact = f.exact](const Ratio& end) {
      return AtEnd(
          end, [&](double near, bool inexact) { return FastP<InDoubles>(d, y, near, inexact); },
          exact);
    };
    f.atMidpoint = [this, d, y](double lo, double half) {
      return FastP<InDoubleDoubles>(d, y, lo, false, half);
    };
    // The turning points of p are found to the last bit: a root of p - y may
    // touch the axis there.
    f.precise = d <= 1;
    return f;
  }

  // --- g = (p - y)^2 - t^2 F (V + nu) ---

  template <typename Precision>
  int FastG(const DoubleDouble& y, double x, bool inexact, double lo = 0) const {
    using Number = typename Precision::Number;
    if (!fastP[0].usable || !fastV.usable) {
      return 0;
    }
    const FastValue<Precision> q = FastDifference<Precision>(y, x, inexact, lo);
    const FastValue<Precision> v = Evaluate<Precision>(fastV, x, inexact, lo);
    const Number square = q.value * q.value;
    const Number scale = Precision::Of(fastT2.hi, fastT2) * Precision::Of(fastF.hi, fastF);
    const Number inner = v.value + Precision::Of(fastNew.hi, fastNew);
    const Number value = square - scale * inner;
    const double size =
        std::fabs(Approximately(square)) +
        std::fabs(Approximately(scale)) * (std::fabs(Approximately(v.value)) + fastNew.hi);
    const double q0 = std::fabs(Approximately(q.value));
    const double bound = 2 * q0 * q.bound + q.bound * q.bound +
                         std::fabs(Approximately(scale)) * v.bound + 14 * Precision::kUnit * size;
    return Decided(Approximately(value), bound);
  }

  int ExactG(const Ratio& yUnits, const Ratio& x) const {
    if (exhausted) {
      return 0;
    }
    const Ratio at = XOf(x);
    const Ratio d = ExactDifference(yUnits, at);
    return SignAgainst(d * d, kappa * Value(variance, at) + offset, t2);
  }

  // --- the turning points of the band's curves ---

  template <typename Precision>
  int FastCritical(int d, double x) const {
    using Number = typename Precision::Number;
    if (!fastA[d].usable || !fastB[d].usable) {
      return 0;
    }
    const FastValue<Precision> av = Evaluate<Precision>(fastA[d], x, false);
    const FastValue<Precision> bv = Evaluate<Precision>(fastB[d], x, false);
    const Number scale = Precision::Of(fastT2.hi, fastT2) * Precision::Of(fastMu.hi, fastMu);
    const Number value = av.value - scale * bv.value;
    const double size = std::fabs(Approximately(av.value)) +
                        std::fabs(Approximately(scale)) * std::fabs(Approximately(bv.value));
    const double bound =
        av.bound + std::fabs(Approximately(scale)) * bv.bound + 8 * Precision::kUnit * size;
    return Decided(Approximately(value), bound);
  }

  int ExactCritical(int d, const Ratio& x) const {
    if (exhausted) {
      return 0;
    }
    const Ratio at = XOf(x);
    return SignAgainst(Value(a[d], at), lambda * Value(b[d], at), t2);
  }

  Signed CriticalFunction(int d) const {
    Signed f;
    f.filtered = [this, d](double x) {
      const int fast = FastCritical<InDoubles>(d, x);
      return fast != 0 ? fast : FastCritical<InDoubleDoubles>(d, x);
    };
    f.exact = [this, d](const Ratio& x) { return ExactCritical(d, x); };
    f.atKnot = [this, d, filtered = f.filtered](double x) {
      const int fast = filtered(x);
      return fast != 0 ? fast : ExactCritical(d, RatioOf(x));
    };
    f.atEnd = [this, d, exact = f.exact](const Ratio& end) {
      return AtEnd(
          end, [&](double near, bool) { return FastCritical<InDoubles>(d, near); }, exact);
    };
    f.precise = false;
    return f;
  }

  // p + t s and p - t s at x, in 60 digits.
  std::pair<Real, Real> CurvesAt(const Ratio& x) const {
    const Ratio at = XOf(x);
    const Real value = RealOf(Ratio{1, 1} * yScale / RatioOf(determinant) * Value(p[0], at));
    const Real half = t * sqrt(RealOf(spread * (Value(variance, at) + c0)));
    return {value + half, value - half};
  }

  // The sign of u - y (upper) or l - y at a double or exact x, from those of
  // p - y and g: u - y > 0 where p >= y, else as g < 0; l - y < 0 where
  // p <= y, else as g > 0.
  static int CurveSign(bool upper, int valueSign, int bandSign) {
    if (upper) {
      return valueSign >= 0 ? 1 : -bandSign;
    }
    return valueSign <= 0 ? -1 : bandSign;
  }

  Signed CurveFunction(bool upper, const Ratio& yUnits, const DoubleDouble& y) const {
    Signed f;
    f.exact = [this, upper, yUnits](const Ratio& x) {
      return CurveSign(upper, ExactP(0, yUnits, x, false), ExactG(yUnits, x));
    };
    f.filtered = [this, upper, yUnits, y](double x) {
      int sp = FastP<InDoubles>(0, y, x, false);
      sp = sp != 0 ? sp : FastP<InDoubleDoubles>(0, y, x, false);
      sp = sp != 0 ? sp : ExactP(0, yUnits, RatioOf(x), false);
      if ((upper && sp >= 0) || (!upper && sp <= 0)) {
        return CurveSign(upper, sp, 0);
      }
      int sg = FastG<InDoubles>(y, x, false);
      sg = sg != 0 ? sg : FastG<InDoubleDoubles>(y, x, false);
      return sg == 0 ? 0 : CurveSign(upper, sp, sg);
    };
    f.atKnot = [exact = f.exact, filtered = f.filtered](double x) {
      const int fast = filtered(x);
      return fast != 0 ? fast : exact(RatioOf(x));
    };
    f.atEnd = f.exact;
    f.atMidpoint = [this, upper, y](double lo, double half) {
      const int sp = FastP<InDoubleDoubles>(0, y, lo, false, half);
      if (sp == 0 || (upper && sp > 0) || (!upper && sp < 0)) {
        return sp == 0 ? 0 : CurveSign(upper, sp, 0);
      }
      const int sg = FastG<InDoubleDoubles>(y, lo, false, half);
      return sg == 0 ? 0 : CurveSign(upper, sp, sg);
    };
    f.precise = true;
    return f;
  }

  // The crossings of y by the upper or lower curve, each curve monotone
  // between the band's knots: the signs at the knots from the curves' values
  // there, exact where y is that close to them.
  Crossings CurveCrossings(bool upper, const mpq_class& y, const Ratio& yUnits,
                           const DoubleDouble& fastY) const {
    const Signed f = CurveFunction(upper, yUnits, fastY);
    const std::vector<double> points = range.Points(bandKnots);
    const Real level = RealOf(RatioOf(y));
    const std::vector<Real>& values = upper ? upperValues : lowerValues;
    std::vector<int> signs;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const Real difference = values[i] - level;
      if (abs(difference) > Undecided() * (abs(values[i]) + abs(level))) {
        signs.push_back(difference > 0 ? 1 : -1);
      } else {
        const bool end = i == 0 || i + 1 == points.size();
        signs.push_back(end ? f.exact(i == 0 ? range.low : range.high)
                            : f.exact(RatioOf(points[i])));
      }
    }
    return range.CrossingsOf(f, points, signs);
  }
};

InverseReader::~InverseReader() = default;
InverseReader::InverseReader(InverseReader&&) noexcept = default;
InverseReader& InverseReader::operator=(InverseReader&&) noexcept = default;

InverseReader::InverseReader(const FitPolynomials& fit, const ErrorModel& model, double level,
                             const Ratio& xLeast, const Ratio& xGreatest, double budget)
    : chains_(std::make_unique<Chains>()) {
  Chains& c = *chains_;
  c.budget = budget;
  c.xScale = fit.xScale;
  c.yScale = fit.yScale;
  c.determinant = fit.determinant;
  c.range.low = xLeast;
  c.range.high = Compare(xGreatest, xLeast) > 0 ? xGreatest : xLeast;
  c.range.xMin = NearestDouble(c.range.low);
  c.range.xMax = NearestDouble(c.range.high);
  const IntegerPolynomial value = Trimmed(fit.value);
  c.degree = static_cast<int>(value.size()) - 1;
  // The filter's t: the middle of the range, a power of two above its half.
  Shift shift;
  shift.centre = NearestDouble(Scaled(c.range.low + c.range.high, -1));
  const Ratio half = Scaled(c.range.high - c.range.low, -1);
  shift.exponent =
      Sign(half) > 0 ? static_cast<int>(std::clamp(Log2Of(half) + 1, -1000L, 1000L)) : 0;
  // In x and y: p(x) = ys P(x / xs) / det.
  const FastPolynomial fastValue =
      NaturalOf(value, fit.xScale, fit.yScale / RatioOf(fit.determinant), shift);
  for (int d = 0; d <= c.degree; ++d) {
    c.p.push_back(Derivative(value, d));
    c.fastP.push_back(Differentiated(fastValue, d));
  }
  // The turning points of p, from the top of its chain of derivatives.
  std::vector<double> knots;
  for (int d = c.degree - 1; d >= 1; --d) {
    knots = Places(c.range.RootsOf(c.PFunction(d, {0, 1}, {}), knots));
  }
  c.turns = knots;

  const std::optional<Real> critical =
      CriticalValueOf(model.absoluteSigma, model.degreesOfFreedom, level);
  if (!critical || !model.factor || !model.newObservation || c.degree == 0) {
    return;
  }
  c.band = true;
  c.t = *critical;
  c.t2 = c.t * c.t;
  c.fastT2 = {FaithfulDouble(c.t2), FaithfulDouble(c.t2 - Real(FaithfulDouble(c.t2)))};
  const Ratio factor = RatioOf(*model.factor);
  const Ratio det = RatioOf(fit.determinant);
  c.kappa = factor * det / (fit.yScale * fit.yScale * fit.weightScale);
  c.c0 = det * fit.weightScale * RatioOf(*model.newObservation);
  c.offset = c.kappa * c.c0;
  c.spread = factor / (det * fit.weightScale);
  c.fastF = NearestDoubleDouble(factor);
  c.fastNew = NearestDoubleDouble(RatioOf(*model.newObservation));
  c.variance = Trimmed(fit.variance);
  c.fastV = NaturalOf(c.variance, fit.xScale, Ratio{1, 1} / (det * fit.weightScale), shift);
  // The curves' turning points: 4 P'^2 W = t^2 (K / den) W'^2, with W the
  // integer den V + num for c0 = num / den.
  IntegerPolynomial w = c.variance;
  for (mpz_class& coefficient : w) {
    coefficient *= c.c0.den;
  }
  w[0] += c.c0.num;
  const IntegerPolynomial slope = Derivative(w, 1);
  IntegerPolynomial a = Product(Product(c.p[1], c.p[1]), w);
  for (mpz_class& coefficient : a) {
    coefficient *= 4;
  }
  const IntegerPolynomial b = Product(slope, slope);
  c.lambda = c.kappa / RatioOf(c.c0.den);
  long aScale = 0;
  long bScale = 0;
  const FastPolynomial fastA = NaturalOf(a, fit.xScale, {1, 1}, shift, &aScale);
  const FastPolynomial fastB = NaturalOf(b, fit.xScale, {1, 1}, shift, &bScale);
  c.fastMu = NearestDoubleDouble(Scaled(c.lambda, aScale - bScale));
  const int top = static_cast<int>(std::max(a.size(), b.size())) - 1;
  for (int d = 0; d <= top; ++d) {
    c.a.push_back(Derivative(a, d));
    c.b.push_back(Derivative(b, d));
    c.fastA.push_back(Differentiated(fastA, d));
    c.fastB.push_back(Differentiated(fastB, d));
  }
  knots.clear();
  for (int d = top - 1; d >= 0; --d) {
    knots = Places(c.range.RootsOf(c.CriticalFunction(d), knots));
  }
  c.bandKnots = knots;
  const std::vector<double> points = c.range.Points(c.bandKnots);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const bool end = i == 0 || i + 1 == points.size();
    const auto [upper, lower] =
        c.CurvesAt(end ? (i == 0 ? c.range.low : c.range.high) : RatioOf(points[i]));
    c.upperValues.push_back(upper);
    c.lowerValues.push_back(lower);
  }
}

bool InverseReader::Exhausted() const {
  return chains_->exhausted;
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
  for (const Crossing& root : c.range.RootsOf(c.PFunction(0, yUnits, fastY), c.turns).roots) {
    if (roots.empty() || roots.back() != root.x) {
      roots.push_back(root.x);
    }
  }
  std::vector<Inside> insides;
  Signed g;
  if (c.band) {
    reading.intervals = true;
    g.exact = [&c, &yUnits](const Ratio& x) { return c.ExactG(yUnits, x); };
    // Each crossing of y by a curve is an edge of the band; after it g is
    // negative (y inside) where the upper curve rises above y or the lower
    // falls below it.
    Crossings edges;
    edges.first = g.exact(c.range.low);
    for (const bool upper : {true, false}) {
      for (Crossing edge : c.CurveCrossings(upper, y, yUnits, fastY).roots) {
        edge.after = upper ? -edge.after : edge.after;
        edges.roots.push_back(edge);
      }
    }
    // At one double, the edge into the band first.
    std::stable_sort(edges.roots.begin(), edges.roots.end(),
                     [](const Crossing& p, const Crossing& q) {
                       return p.x < q.x || (p.x == q.x && p.after < q.after);
                     });
    insides = InsidesOf(edges);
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
      Narrow(g, c.range, root, inverse);
    }
    reading.roots.push_back(inverse);
  }
  return reading;
}

}  // namespace polyreg

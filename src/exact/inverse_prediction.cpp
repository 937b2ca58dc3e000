#include "exact/inverse_prediction.h"

#include <algorithm>

#include "exact/high_precision.h"
#include "exact/quantiles.h"

namespace polyreg {
namespace {

using Polynomial = std::vector<Real>;  // coefficients of t^0, t^1, ..

Real Evaluate(const Polynomial& p, const Real& t) {
  Real value = 0;
  for (auto k = p.rbegin(); k != p.rend(); ++k) {
    value = value * t + *k;
  }
  return value;
}

// sum |c_k| |t|^k: the size of the terms, against which a value is 0.
Real Magnitude(const Polynomial& p, const Real& t) {
  Real value = 0;
  for (auto k = p.rbegin(); k != p.rend(); ++k) {
    value = value * abs(t) + abs(*k);
  }
  return value;
}

Polynomial Derivative(const Polynomial& p) {
  Polynomial d;
  for (std::size_t k = 1; k < p.size(); ++k) {
    d.push_back(p[k] * static_cast<double>(k));
  }
  return d;
}

Real Bisect(const Polynomial& p, Real low, Real high, int lowSign) {
  for (int i = 0; i < 240; ++i) {
    const Real middle = (low + high) / 2;
    if (middle == low || middle == high) {
      break;
    }
    const Real value = Evaluate(p, middle);
    if (value == 0) {
      return middle;
    }
    if ((value < 0 ? -1 : 1) == lowSign) {
      low = middle;
    } else {
      high = middle;
    }
  }
  return (low + high) / 2;
}

// Below this share of the size of its terms a value is taken for 0 (a root
// that touches the axis at a turning point).
const Real& Negligible() {
  static const Real negligible = pow(Real(10), -50);
  return negligible;
}

int SignAt(const Polynomial& p, const Real& t) {
  const Real value = Evaluate(p, t);
  if (abs(value) <= Negligible() * Magnitude(p, t)) {
    return 0;
  }
  return value < 0 ? -1 : 1;
}

// The real roots of p in [a, b], increasing; p not identically 0.
std::vector<Real> RootsIn(Polynomial p, const Real& a, const Real& b) {
  while (!p.empty() && p.back() == 0) {
    p.pop_back();
  }
  std::vector<Real> roots;
  if (p.size() <= 1) {
    return roots;
  }
  std::vector<Real> knots{a};
  for (const Real& turn : RootsIn(Derivative(p), a, b)) {
    if (turn > knots.back() && turn < b) {
      knots.push_back(turn);
    }
  }
  knots.push_back(b);
  const auto add = [&roots](const Real& root) {
    if (roots.empty() || roots.back() != root) {
      roots.push_back(root);
    }
  };
  int leftSign = SignAt(p, knots[0]);
  for (std::size_t i = 0; i + 1 < knots.size(); ++i) {
    const int rightSign = SignAt(p, knots[i + 1]);
    if (leftSign == 0) {
      add(knots[i]);
    } else if (rightSign != 0 && rightSign != leftSign) {
      add(Bisect(p, knots[i], knots[i + 1], leftSign));
    }
    leftSign = rightSign;
  }
  if (leftSign == 0) {
    add(knots.back());
  }
  return roots;
}

// The exact polynomial times x = centre + scale t, `times` times (a fit
// through the origin is x times its basis's).
std::vector<mpq_class> TimesX(const OrthogonalBasis& basis, std::vector<mpq_class> p, int times) {
  for (int n = 0; n < times; ++n) {
    std::vector<mpq_class> product(p.size() + 1, 0);
    for (std::size_t a = 0; a < p.size(); ++a) {
      product[a] += basis.centre * p[a];
      product[a + 1] += basis.scale * p[a];
    }
    p = std::move(product);
  }
  return p;
}

// The exact polynomial of t whose coefficients are sum_j weights_j pi_j.
std::vector<mpq_class> InMonomials(const OrthogonalBasis& basis, int order,
                                   const std::vector<mpq_class>& weights) {
  const int last = LastTerm(basis, order);
  std::vector<mpq_class> sum(last + 1, 0);
  for (int j = 0; j <= last; ++j) {
    for (int a = 0; a <= j; ++a) {
      sum[a] += weights[j] * basis.monomials[j][a];
    }
  }
  return TimesX(basis, std::move(sum), basis.lowestPower);
}

// sum_j pi_j(t)^2 / norm_j in monomials of t.
std::vector<mpq_class> ChristoffelPolynomial(const OrthogonalBasis& basis, int order) {
  const int last = LastTerm(basis, order);
  std::vector<mpq_class> sum(2 * last + 1, 0);
  for (int j = 0; j <= last; ++j) {
    const std::vector<mpq_class>& pi = basis.monomials[j];
    for (int a = 0; a <= j; ++a) {
      for (int b = 0; b <= j; ++b) {
        sum[a + b] += pi[a] * pi[b] / basis.norms[j];
      }
    }
  }
  return TimesX(basis, std::move(sum), 2 * basis.lowestPower);
}

Polynomial RealPolynomial(const std::vector<mpq_class>& exact) {
  Polynomial p;
  for (const mpq_class& c : exact) {
    p.push_back(RealOf(c));
  }
  return p;
}

double XOf(const OrthogonalBasis& basis, const Real& t) {
  return FaithfulDouble(RealOf(basis.centre) + RealOf(basis.scale) * t);
}

}  // namespace

InverseReading ReadBack(const OrthogonalBasis& basis, int order, const ErrorModel& model,
                        double level, const mpq_class& y, const mpq_class& xMin,
                        const mpq_class& xMax) {
  InverseReading reading;
  reading.y = y.get_d();
  std::vector<mpq_class> shifted = InMonomials(basis, order, basis.projections);
  shifted[0] -= y;
  const bool constant =
      std::all_of(shifted.begin() + 1, shifted.end(), [](const mpq_class& c) { return c == 0; });
  if (constant) {
    reading.everyX = shifted[0] == 0;
    return reading;
  }
  const Real a = RealOf(BasisArgument(basis, xMin));
  const Real b = RealOf(BasisArgument(basis, xMax));
  const Polynomial p = RealPolynomial(shifted);
  const std::vector<Real> roots = RootsIn(p, a, b);
  const std::optional<Real> critical =
      CriticalValueOf(model.absoluteSigma, model.degreesOfFreedom, level);
  std::vector<Real> edges;
  if (critical && model.factor && model.newObservation) {
    reading.intervals = true;
    // (p - y)^2 - t^2 factor (newObservation + christoffel)
    std::vector<mpq_class> variance = ChristoffelPolynomial(basis, order);
    variance[0] += *model.newObservation;
    const Real& t = *critical;
    const Real scale = t * t * RealOf(*model.factor);
    Polynomial band(2 * order + 1, Real(0));
    for (std::size_t i = 0; i < p.size(); ++i) {
      for (std::size_t k = 0; k < p.size(); ++k) {
        band[i + k] += p[i] * p[k];
      }
    }
    for (std::size_t i = 0; i < variance.size(); ++i) {
      band[i] -= scale * RealOf(variance[i]);
    }
    edges = RootsIn(band, a, b);
  }
  for (const Real& root : roots) {
    InverseRoot inverse;
    inverse.x = XOf(basis, root);
    if (reading.intervals) {
      const auto above = std::upper_bound(edges.begin(), edges.end(), root);
      if (above != edges.begin()) {
        inverse.low = XOf(basis, *(above - 1));
      }
      if (above != edges.end()) {
        inverse.high = XOf(basis, *above);
      }
    }
    reading.roots.push_back(inverse);
  }
  return reading;
}

}  // namespace polyreg

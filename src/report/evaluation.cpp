#include "report/evaluation.h"

#include <algorithm>
#include <cmath>

namespace polyreg {
namespace {

mpq_class Canonical(const Ratio& q) {
  mpq_class value(q.num, q.den);
  value.canonicalize();
  return value;
}

// sum c[k] x^k exactly, by Horner's scheme. Each step is reduced: the
// coefficients of the reference share a large denominator, which unreduced
// sums would raise to the power of the order.
template <typename Coefficients>
Ratio PolynomialAt(const Coefficients& coefficients, double x) {
  const mpq_class point = Canonical(RatioOf(x));
  mpq_class value = 0;
  for (auto k = coefficients.size(); k-- > 0;) {
    value = value * point + Canonical(coefficients[k]);
  }
  return {value.get_num(), value.get_den()};
}

std::optional<double> Finite(double value) {
  if (!std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// The screen's coefficients, each as its exact ratio.
struct DoubleCoefficients {
  std::span<const double> values;
  std::size_t size() const {
    return values.size();
  }
  Ratio operator[](std::size_t k) const {
    return RatioOf(values[k]);
  }
};

}  // namespace

Evaluation Evaluate(const FitAnalysis& analysis, std::span<const double> coefficients, double x,
                    double y) {
  Evaluation evaluation;
  evaluation.x = x;
  evaluation.y = y;
  if (!std::isfinite(x)) {
    return evaluation;
  }
  if (std::all_of(coefficients.begin(), coefficients.end(),
                  [](double c) { return std::isfinite(c); })) {
    evaluation.polynomialY =
        Finite(NearestDouble(PolynomialAt(DoubleCoefficients{coefficients}, x)));
  }
  if (analysis.order < 0 || !analysis.exactCoefficients.empty()) {
    const Ratio reference = PolynomialAt(analysis.exactCoefficients, x);
    evaluation.referenceY = Finite(NearestDouble(reference));
    evaluation.trustedDigits = TrustedDigits(y, reference);
  }
  return evaluation;
}

}  // namespace polyreg

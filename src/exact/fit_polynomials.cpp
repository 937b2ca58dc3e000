#include "exact/fit_polynomials.h"

#include <algorithm>
#include <cassert>

namespace polyreg {

FitPolynomials FitPolynomialsOf(const LeastSquaresSolution& fit) {
  FitPolynomials polynomials;
  polynomials.order = fit.order;
  polynomials.lowestPower = fit.lowestPower;
  polynomials.determinant = fit.determinant;
  polynomials.xScale = fit.moments.xScale;
  polynomials.yScale = fit.moments.yScale;
  polynomials.weightScale = fit.moments.weightScale;
  const int lowest = fit.lowestPower;
  polynomials.value.assign(static_cast<std::size_t>(fit.order + 1), 0);
  polynomials.variance.assign(static_cast<std::size_t>(2 * fit.order + 1), 0);
  const int terms = static_cast<int>(fit.scaledCoefficients.size());
  for (int r = 0; r < terms; ++r) {
    polynomials.value[r + lowest] = fit.scaledCoefficients[r];
    for (int c = 0; c < terms; ++c) {
      polynomials.variance[r + c + 2 * lowest] += fit.adjugate[r][c];
    }
  }
  return polynomials;
}

Ratio ArgumentOf(const FitPolynomials& fit, const Ratio& x) {
  return x / fit.xScale;
}

// sum c_k a^k b^(n-k) by Horner's rule, over b^n.
Ratio ValueOfPolynomial(const IntegerPolynomial& polynomial, const Ratio& at) {
  assert(at.den > 0);
  if (polynomial.empty()) {
    return {0, 1};
  }
  mpz_class sum = polynomial.back();
  mpz_class power = 1;  // b^(n-k)
  for (auto c = polynomial.rbegin() + 1; c != polynomial.rend(); ++c) {
    power *= at.den;
    sum *= at.num;
    mpz_addmul(sum.get_mpz_t(), c->get_mpz_t(), power.get_mpz_t());
  }
  return {sum, power};
}

Ratio FittedValue(const FitPolynomials& fit, const Ratio& x) {
  const Ratio value = ValueOfPolynomial(fit.value, ArgumentOf(fit, x));
  return Ratio{value.num, value.den * fit.determinant} * fit.yScale;
}

Ratio VarianceFactor(const FitPolynomials& fit, const Ratio& x) {
  const Ratio variance = ValueOfPolynomial(fit.variance, ArgumentOf(fit, x));
  return Ratio{variance.num, variance.den * fit.determinant} / fit.weightScale;
}

double EvaluationWork(const FitPolynomials& fit, const Ratio& x) {
  const Ratio at = ArgumentOf(fit, x);
  const double argument =
      static_cast<double>(mpz_size(at.num.get_mpz_t()) + mpz_size(at.den.get_mpz_t()) + 1);
  double work = 0;
  for (const IntegerPolynomial* polynomial : {&fit.value, &fit.variance}) {
    std::size_t coefficient = 0;
    for (const mpz_class& c : *polynomial) {
      coefficient = std::max(coefficient, mpz_size(c.get_mpz_t()));
    }
    const double n = static_cast<double>(polynomial->size());
    work += n * (static_cast<double>(coefficient) + n * argument) * argument;
  }
  return work;
}

IntegerPolynomial Derivative(const IntegerPolynomial& polynomial, int k) {
  IntegerPolynomial derivative;
  for (std::size_t i = static_cast<std::size_t>(k); i < polynomial.size(); ++i) {
    mpz_class c = polynomial[i];
    for (int j = 0; j < k; ++j) {
      c *= static_cast<unsigned long>(i - static_cast<std::size_t>(j));
    }
    derivative.push_back(c);
  }
  return derivative;
}

IntegerPolynomial Product(const IntegerPolynomial& a, const IntegerPolynomial& b) {
  if (a.empty() || b.empty()) {
    return {};
  }
  IntegerPolynomial product(a.size() + b.size() - 1, 0);
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t j = 0; j < b.size(); ++j) {
      mpz_addmul(product[i + j].get_mpz_t(), a[i].get_mpz_t(), b[j].get_mpz_t());
    }
  }
  return product;
}

}  // namespace polyreg

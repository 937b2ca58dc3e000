// The fitted polynomial and the variance of its value at x as polynomials of
// exact integer coefficients, from the solve (exact/least_squares.h), and
// their exact values at any rational x: what --predict, --inverse and the
// plot's curve and bands read, right to the last digit whatever the spread of
// the data (no floating point between the sums and the rounding of the
// result).
//
// In the sums' units (x = X xScale, y = Y yScale, w = W weightScale):
//   p(x) = yScale value(X) / determinant,
//   v^T (X^T W X)^-1 v = variance(X) / (determinant weightScale),
// v = (1, x, .., x^order), value's coefficients the solve's scaled ones and
// variance's the sums of the adjugate's entries along each antidiagonal.
// A value at x = a / b costs a Horner pass of integer products: the order's
// multiplications by a and by powers of b, no gcd.
#pragma once

#include <gmpxx.h>

#include <vector>

#include "exact/least_squares.h"
#include "exact/ratio.h"

namespace polyreg {

// sum coefficients[k] X^k.
using IntegerPolynomial = std::vector<mpz_class>;

struct FitPolynomials {
  int order = 0;
  int lowestPower = 0;
  IntegerPolynomial value;     // of X^0 .. X^order (0 below the lowest power)
  IntegerPolynomial variance;  // of X^0 .. X^(2 order)
  mpz_class determinant;       // > 0
  Ratio xScale = {1, 1};
  Ratio yScale = {1, 1};
  Ratio weightScale = {1, 1};
};

FitPolynomials FitPolynomialsOf(const LeastSquaresSolution& fit);

// X = x / xScale as a / b, b > 0.
Ratio ArgumentOf(const FitPolynomials& fit, const Ratio& x);

// The exact value of `polynomial` at X = a / b, b > 0, as an integer over b^degree.
Ratio ValueOfPolynomial(const IntegerPolynomial& polynomial, const Ratio& at);

// p(x) and v^T (X^T W X)^-1 v, exact (never reduced).
Ratio FittedValue(const FitPolynomials& fit, const Ratio& x);
Ratio VarianceFactor(const FitPolynomials& fit, const Ratio& x);

// The work (exact/work_bounds.h) of FittedValue and VarianceFactor at x:
// a Horner pass each, its products of the coefficients and the growing sum
// by the argument's limbs.
double EvaluationWork(const FitPolynomials& fit, const Ratio& x);

// The k-th derivative's coefficients.
IntegerPolynomial Derivative(const IntegerPolynomial& polynomial, int k = 1);
IntegerPolynomial Product(const IntegerPolynomial& a, const IntegerPolynomial& b);

}  // namespace polyreg

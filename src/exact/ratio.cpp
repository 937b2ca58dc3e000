#include "exact/ratio.h"

#include <mpfr.h>

#include <cmath>
#include <limits>

namespace polyreg {
namespace {

constexpr int kSignificandBits = 53;
constexpr long kLowestExponent = -1022;  // of a normal double; below it, subnormals
constexpr mpfr_prec_t kWorkingBits = 128;

void ShiftLeft(mpz_class& value, long bits) {
  mpz_mul_2exp(value.get_mpz_t(), value.get_mpz_t(), static_cast<mp_bitcnt_t>(bits));
}

// floor(log2(a / b)) for a, b > 0.
long FloorLog2(const mpz_class& a, const mpz_class& b) {
  const long e = static_cast<long>(mpz_sizeinbase(a.get_mpz_t(), 2)) -
                 static_cast<long>(mpz_sizeinbase(b.get_mpz_t(), 2));
  // a / b lies in [2^(e-1), 2^(e+1)): one comparison decides.
  mpz_class left = a;
  mpz_class right = b;
  ShiftLeft(e >= 0 ? right : left, std::abs(e));
  return left < right ? e - 1 : e;
}

template <typename Function>
double ThroughMpfr(const Ratio& q, Function function) {
  mpfr_t value;
  mpfr_t denominator;
  mpfr_init2(value, kWorkingBits);
  mpfr_init2(denominator, kWorkingBits);
  mpfr_set_z(value, q.num.get_mpz_t(), MPFR_RNDN);
  mpfr_set_z(denominator, q.den.get_mpz_t(), MPFR_RNDN);
  mpfr_div(value, value, denominator, MPFR_RNDN);
  function(value);
  const double result = mpfr_get_d(value, MPFR_RNDN);
  mpfr_clear(denominator);
  mpfr_clear(value);
  return result;
}

}  // namespace

Ratio RatioOf(const mpz_class& integer) {
  return {integer, 1};
}

Ratio RatioOf(double value) {
  int exponent = 0;
  const double fraction = std::frexp(value, &exponent);
  return Scaled({mpz_class(std::ldexp(fraction, kSignificandBits)), 1},
                exponent - kSignificandBits);
}

Ratio operator+(const Ratio& a, const Ratio& b) {
  return {a.num * b.den + b.num * a.den, a.den * b.den};
}

Ratio operator-(const Ratio& a, const Ratio& b) {
  return {a.num * b.den - b.num * a.den, a.den * b.den};
}

Ratio operator*(const Ratio& a, const Ratio& b) {
  return {a.num * b.num, a.den * b.den};
}

Ratio operator/(const Ratio& a, const Ratio& b) {
  Ratio quotient{a.num * b.den, a.den * b.num};
  if (quotient.den < 0) {
    quotient.num = -quotient.num;
    quotient.den = -quotient.den;
  }
  return quotient;
}

Ratio Abs(Ratio a) {
  a.num = abs(a.num);
  return a;
}

int Sign(const Ratio& a) {
  return sgn(a.num);
}

int Compare(const Ratio& a, const Ratio& b) {
  return cmp(a.num * b.den, b.num * a.den);
}

Ratio Scaled(Ratio a, long exponent) {
  ShiftLeft(exponent >= 0 ? a.num : a.den, std::abs(exponent));
  return a;
}

double RoundToDouble(const Ratio& q) {
  const int sign = Sign(q);
  if (sign == 0) {
    return 0;
  }
  const mpz_class a = abs(q.num);
  // The significand m = round(q * 2^shift) has 53 bits for a normal result and
  // fewer for a subnormal one, whose scale is fixed at 2^-1074.
  const long exponent = std::max(FloorLog2(a, q.den), kLowestExponent);
  if (exponent >= std::numeric_limits<double>::max_exponent) {
    return sign * std::numeric_limits<double>::infinity();
  }
  const long shift = kSignificandBits - 1 - exponent;
  mpz_class numerator = a;
  mpz_class denominator = q.den;
  ShiftLeft(shift >= 0 ? numerator : denominator, std::abs(shift));
  mpz_class m;
  mpz_class remainder;
  mpz_fdiv_qr(m.get_mpz_t(), remainder.get_mpz_t(), numerator.get_mpz_t(), denominator.get_mpz_t());
  const int half = cmp(2 * remainder, denominator);
  if (half > 0 || (half == 0 && mpz_odd_p(m.get_mpz_t()))) {
    ++m;
  }
  // m has at most 54 bits and the scale is a power of two: exact, or infinite
  // when rounding carried past the largest double.
  return sign * std::ldexp(m.get_d(), static_cast<int>(-shift));
}

double SqrtToDouble(const Ratio& q) {
  return ThroughMpfr(q, [](mpfr_t value) { mpfr_sqrt(value, value, MPFR_RNDN); });
}

double Log10ToDouble(const Ratio& q) {
  return ThroughMpfr(q, [](mpfr_t value) { mpfr_log10(value, value, MPFR_RNDN); });
}

}  // namespace polyreg

#include "exact/ratio.h"

#include <mpfr.h>

#include <cassert>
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

mpq_class MpqOf(const Ratio& q) {
  mpq_class exact(q.num, q.den);
  exact.canonicalize();
  return exact;
}

Ratio RatioOf(const mpq_class& q) {
  return {q.get_num(), q.get_den()};
}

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

double NearestDouble(const Ratio& q) {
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

double NearestDouble(const mpq_class& q) {
  return NearestDouble(RatioOf(q));
}

DoubleDouble NearestDoubleDouble(const Ratio& q) {
  const double hi = NearestDouble(q);
  if (!std::isfinite(hi)) {
    return {hi, 0};
  }
  return {hi, NearestDouble(q - RatioOf(hi))};
}

// An integer square root and a sticky bit, not MPFR: MPFR would round the
// quotient before its root, and the root of that is rounded twice. With
// N = floor(q 4^s) of at least 112 bits, r = floor(sqrt(N)) = floor(sqrt(q) 2^s)
// has at least 56 bits, and sqrt(q) 2^s is r exactly or lies strictly inside
// (r, r + 1), an interval that holds no halfway point between doubles (those
// are integers at this scale): r + 1/2 then rounds as sqrt(q) does. (The root
// of num den over den, the form this once took, has no such interval: den is
// no power of two, and a halfway point can fall between r / den and
// (r + 1) / den.)
double NearestSqrt(const Ratio& q) {
  assert(Sign(q) >= 0);
  if (Sign(q) == 0) {
    return 0;
  }
  const long bits = static_cast<long>(mpz_sizeinbase(q.num.get_mpz_t(), 2)) -
                    static_cast<long>(mpz_sizeinbase(q.den.get_mpz_t(), 2));
  // log2 q > bits - 1, so q 4^s > 2^113 for 2s >= 114 - bits.
  const long shift = (114 - bits + 1) / 2 + 1;
  mpz_class numerator = q.num;
  mpz_class denominator = q.den;
  ShiftLeft(shift >= 0 ? numerator : denominator, 2 * std::abs(shift));
  mpz_class radicand;
  mpz_class remainder;
  mpz_fdiv_qr(radicand.get_mpz_t(), remainder.get_mpz_t(), numerator.get_mpz_t(),
              denominator.get_mpz_t());
  mpz_class root;
  mpz_class rootRemainder;
  mpz_sqrtrem(root.get_mpz_t(), rootRemainder.get_mpz_t(), radicand.get_mpz_t());
  const bool inexact = remainder != 0 || rootRemainder != 0;
  return NearestDouble(Scaled({2 * root + (inexact ? 1 : 0), 1}, -shift - 1));
}

double NearestSqrt(const mpq_class& q) {
  return NearestSqrt(RatioOf(q));
}

double FaithfulSqrt(const Ratio& q) {
  return ThroughMpfr(q, [](mpfr_t value) { mpfr_sqrt(value, value, MPFR_RNDN); });
}

double FaithfulLog10(const Ratio& q) {
  return ThroughMpfr(q, [](mpfr_t value) { mpfr_log10(value, value, MPFR_RNDN); });
}

}  // namespace polyreg

#include "exact/error_ball.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace polyreg {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Below 2^-1000 a double loses bits (subnormals at 2^-1022): left to exact
// arithmetic.
constexpr mpfr_exp_t kLeastExponent = -1000;

// A bound of a formula of non-negative doubles with at most 8 roundings to
// nearest, taken upward: each rounding lowers it by at most 2^-53 of itself
// or, below the normal doubles, by 2^-1075.
double Up(double bound) {
  return bound * (1 + 0x1p-48) + 0x1p-1070;
}

// |a| rb + |b| ra + ra rb: how far a b can lie from the product of the
// values (before Up).
double ProductRadius(const Ball& a, const Ball& b) {
  return a.magnitude * b.radius + b.magnitude * a.radius + a.radius * b.radius;
}

// The value was just written (z may be an operand: its radius is computed
// from the operands first, as `radius`).
void Finish(Ball& z, double radius, int ternary) {
  z.radius = radius;
  Rounded(z, ternary);
}

void Unbounded(Ball& z) {
  mpfr_set_zero(z.Mid(), 1);
  z.magnitude = 0;
  z.radius = kInfinity;
}

// 2^e, or the least normal double for an e below it (an upper bound still),
// infinite above the doubles; from the bits, as ldexp is slow.
double PowerOfTwo(long e) {
  if (e < -1022) {
    return 0x1p-1022;
  }
  if (e > 1023) {
    return kInfinity;
  }
  const auto bits = static_cast<std::uint64_t>(e + 1023) << 52;
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// 2^e or less: 0 below the normal doubles, the largest double above them.
double PowerOfTwoBelow(long e) {
  if (e < -1022) {
    return 0;
  }
  if (e > 1023) {
    return std::numeric_limits<double>::max();
  }
  return PowerOfTwo(e);
}

// |m| >= 2^(e-1) for m's exponent e (0 for 0).
double MagnitudeBelow(mpfr_srcptr m) {
  return mpfr_zero_p(m) ? 0 : PowerOfTwoBelow(static_cast<long>(mpfr_get_exp(m)) - 1);
}

// a b into `product` (which no operand is), and the bound of its radius and
// rounding (before Up).
double Product(mpfr_ptr product, const Ball& a, const Ball& b) {
  const int ternary = mpfr_mul(product, a.Mid(), b.Mid(), MPFR_RNDN);
  double r = ProductRadius(a, b);
  if (ternary != 0) {
    r += PowerOfTwo(static_cast<long>(mpfr_get_exp(product)) - kBallBits);
  }
  return r;
}

bool Tiny(mpfr_srcptr v) {
  return mpfr_zero_p(v) || mpfr_get_exp(v) < kLeastExponent;
}

}  // namespace

Ball::Ball() {
  mpfr_init2(mid_, kBallBits);
  mpfr_set_zero(mid_, 1);
}

Ball::~Ball() {
  mpfr_clear(mid_);
}

Ball::Ball(Ball&& other) noexcept : Ball() {
  mpfr_swap(mid_, other.mid_);
  radius = other.radius;
  magnitude = other.magnitude;
}

void SetBall(Ball& z, unsigned long value) {
  Finish(z, 0, mpfr_set_ui(z.Mid(), value, MPFR_RNDN));
}

void SetBall(Ball& z, double value) {
  Finish(z, 0, mpfr_set_d(z.Mid(), value, MPFR_RNDN));
}

void SetBall(Ball& z, const mpq_class& q) {
  Finish(z, 0, mpfr_set_q(z.Mid(), q.get_mpq_t(), MPFR_RNDN));
}

void SetBall(Ball& z, const mpz_class& integer) {
  Finish(z, 0, mpfr_set_z(z.Mid(), integer.get_mpz_t(), MPFR_RNDN));
}

// |m| < 2^e for m's exponent e, and rounding to nearest at p bits moves a
// value by at most 2^-p of the result, so by less than 2^(e-p).
void Rounded(Ball& z, int ternary) {
  const bool zero = mpfr_zero_p(z.Mid());
  const long e = zero ? 0 : static_cast<long>(mpfr_get_exp(z.Mid()));
  z.magnitude = zero ? 0 : PowerOfTwo(e);
  if (ternary != 0) {
    z.radius = Up(z.radius + PowerOfTwo(e - kBallBits));
  } else if (z.radius != 0) {
    z.radius = Up(z.radius);
  }
}

void Add(Ball& z, const Ball& a, const Ball& b) {
  const double r = a.radius + b.radius;
  Finish(z, r, mpfr_add(z.Mid(), a.Mid(), b.Mid(), MPFR_RNDN));
}

void Sub(Ball& z, const Ball& a, const Ball& b) {
  const double r = a.radius + b.radius;
  Finish(z, r, mpfr_sub(z.Mid(), a.Mid(), b.Mid(), MPFR_RNDN));
}

void Mul(Ball& z, const Ball& a, const Ball& b) {
  const double r = ProductRadius(a, b);
  Finish(z, r, mpfr_mul(z.Mid(), a.Mid(), b.Mid(), MPFR_RNDN));
}

// Two roundings, a product and a sum: MPFR's fused operations take the
// slow way at these precisions.
void Fma(Ball& z, const Ball& a, const Ball& b, const Ball& c) {
  MPFR_DECL_INIT(product, kBallBits);
  const double r = Up(Product(product, a, b)) + c.radius;
  Finish(z, r, mpfr_add(z.Mid(), product, c.Mid(), MPFR_RNDN));
}

void Fms(Ball& z, const Ball& a, const Ball& b, const Ball& c) {
  MPFR_DECL_INIT(product, kBallBits);
  const double r = Up(Product(product, a, b)) + c.radius;
  Finish(z, r, mpfr_sub(z.Mid(), product, c.Mid(), MPFR_RNDN));
}

void Sqr(Ball& z, const Ball& a) {
  const double r = ProductRadius(a, a);
  Finish(z, r, mpfr_sqr(z.Mid(), a.Mid(), MPFR_RNDN));
}

// |a/b - ma/mb| <= (ra + |ma/mb| rb) / (|mb| - rb) where |mb| > rb; |mb| is
// taken down (from its exponent), |ma/mb| up.
void Div(Ball& z, const Ball& a, const Ball& b) {
  if (mpfr_zero_p(b.Mid()) || !std::isfinite(b.radius)) {
    Unbounded(z);
    return;
  }
  const double below = MagnitudeBelow(b.Mid());
  const double least = (below - b.radius) * (1 - 0x1p-52);
  if (!(least > 0) || !std::isfinite(below)) {
    Unbounded(z);
    return;
  }
  const double quotient = b.radius == 0 ? 0 : Up(a.magnitude / below);
  const double r = (a.radius + quotient * b.radius) / least;
  Finish(z, r, mpfr_div(z.Mid(), a.Mid(), b.Mid(), MPFR_RNDN));
}

// |sqrt(a) - sqrt(ma)| = |a - ma| / (sqrt(a) + sqrt(ma)) <= ra / sqrt(ma),
// where ma > ra (a > 0); sqrt(ma) taken down from ma's exponent.
void Sqrt(Ball& z, const Ball& a) {
  if (!(mpfr_sgn(a.Mid()) > 0) || !(MagnitudeBelow(a.Mid()) > a.radius)) {
    Unbounded(z);
    return;
  }
  double r = 0;
  if (a.radius != 0) {
    // sqrt(ma) >= 2^((e-1)/2) >= 2^floor((e-1)/2)
    const long e = static_cast<long>(mpfr_get_exp(a.Mid())) - 1;
    const long half = e >= 0 ? e / 2 : -((-e + 1) / 2);
    const double root = PowerOfTwoBelow(half);
    r = root > 0 ? a.radius / root : kInfinity;
  }
  Finish(z, r, mpfr_sqrt(z.Mid(), a.Mid(), MPFR_RNDN));
}

void OneMinus(Ball& z, const Ball& a) {
  const double r = a.radius;
  Finish(z, r, mpfr_ui_sub(z.Mid(), 1, a.Mid(), MPFR_RNDN));
}

void MulUi(Ball& z, const Ball& a, unsigned long k) {
  const double r = a.radius * static_cast<double>(k);
  Finish(z, r, mpfr_mul_ui(z.Mid(), a.Mid(), k, MPFR_RNDN));
}

void DivUi(Ball& z, const Ball& a, unsigned long k) {
  const double r = a.radius / static_cast<double>(k);
  Finish(z, r, mpfr_div_ui(z.Mid(), a.Mid(), k, MPFR_RNDN));
}

void MulPow2(Ball& z, const Ball& a, long k) {
  const double r = std::ldexp(a.radius, static_cast<int>(k));
  Finish(z, r, mpfr_mul_2si(z.Mid(), a.Mid(), k, MPFR_RNDN));
}

void Swap(Ball& a, Ball& b) {
  mpfr_swap(a.Mid(), b.Mid());
  std::swap(a.radius, b.radius);
  std::swap(a.magnitude, b.magnitude);
}

std::optional<double> Decided(const Ball& z) {
  if (!mpfr_number_p(z.Mid()) || !std::isfinite(z.radius)) {
    return std::nullopt;
  }
  if (z.radius == 0) {
    if (mpfr_zero_p(z.Mid())) {
      return 0.0;  // never -0: an exact zero is unsigned
    }
    if (Tiny(z.Mid())) {
      return std::nullopt;
    }
    return mpfr_get_d(z.Mid(), MPFR_RNDN);
  }
  // The radius raised to a power of two, so that the ends are sums of two
  // numbers of one precision (MPFR's quick way).
  int exponent = 0;
  std::frexp(z.radius, &exponent);  // radius < 2^exponent
  MPFR_DECL_INIT(radius, kBallBits);
  mpfr_set_ui_2exp(radius, 1, exponent, MPFR_RNDN);
  MPFR_DECL_INIT(low, kBallBits);
  MPFR_DECL_INIT(high, kBallBits);
  mpfr_sub(low, z.Mid(), radius, MPFR_RNDD);
  mpfr_add(high, z.Mid(), radius, MPFR_RNDU);
  if (Tiny(low) || Tiny(high) || mpfr_sgn(low) != mpfr_sgn(high)) {
    return std::nullopt;
  }
  // Rounding to nearest is monotonic: the ends agree, so does all between.
  const double lowest = mpfr_get_d(low, MPFR_RNDN);
  const double highest = mpfr_get_d(high, MPFR_RNDN);
  if (lowest != highest) {
    return std::nullopt;
  }
  return lowest;
}

int SignOf(const Ball& z) {
  if (!mpfr_number_p(z.Mid()) || !std::isfinite(z.radius) || mpfr_zero_p(z.Mid())) {
    return 0;
  }
  return MagnitudeBelow(z.Mid()) > z.radius ? mpfr_sgn(z.Mid()) : 0;
}

}  // namespace polyreg

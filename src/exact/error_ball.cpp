#include "exact/error_ball.h"

namespace polyreg {
namespace {

// The radius needs no more than a double's bits: it only has to be an upper
// bound.
constexpr mpfr_prec_t kRadiusBits = 53;
// Below 2^-1000 a double loses bits (subnormals at 2^-1022): left to exact
// arithmetic.
constexpr mpfr_exp_t kLeastExponent = -1000;

// |v| rounded up (down) to the radius's bits.
void AbsUp(mpfr_ptr out, mpfr_srcptr v) {
  mpfr_abs(out, v, MPFR_RNDU);
}
void AbsDown(mpfr_ptr out, mpfr_srcptr v) {
  mpfr_abs(out, v, MPFR_RNDD);
}

void Infinite(mpfr_ptr radius) {
  mpfr_set_inf(radius, 1);
}

// r = |a| rb + |b| ra + ra rb: how far a b can lie from the product of the
// values.
void ProductRadius(mpfr_ptr r, const Ball& a, const Ball& b) {
  MPFR_DECL_INIT(term, kRadiusBits);
  mpfr_set_zero(r, 1);
  if (!mpfr_zero_p(b.Radius())) {
    AbsUp(term, a.Mid());
    mpfr_mul(term, term, b.Radius(), MPFR_RNDU);
    mpfr_add(r, r, term, MPFR_RNDU);
  }
  if (!mpfr_zero_p(a.Radius())) {
    AbsUp(term, b.Mid());
    mpfr_mul(term, term, a.Radius(), MPFR_RNDU);
    mpfr_add(r, r, term, MPFR_RNDU);
    mpfr_mul(term, a.Radius(), b.Radius(), MPFR_RNDU);
    mpfr_add(r, r, term, MPFR_RNDU);
  }
}

// The value is written last, so that z may be an operand: its radius is
// computed from the operands first, into `radius`.
void Finish(Ball& z, mpfr_srcptr radius, int ternary) {
  mpfr_set(z.Radius(), radius, MPFR_RNDU);
  AddRounding(z, ternary);
}

bool Tiny(mpfr_srcptr v) {
  return mpfr_zero_p(v) || mpfr_get_exp(v) < kLeastExponent;
}

}  // namespace

Ball::Ball() {
  mpfr_init2(mid_, kBallBits);
  mpfr_init2(radius_, kRadiusBits);
  mpfr_set_zero(mid_, 1);
  mpfr_set_zero(radius_, 1);
}

Ball::~Ball() {
  mpfr_clear(mid_);
  mpfr_clear(radius_);
}

Ball::Ball(Ball&& other) noexcept : Ball() {
  mpfr_swap(mid_, other.mid_);
  mpfr_swap(radius_, other.radius_);
}

void SetBall(Ball& z, double value) {
  mpfr_set_zero(z.Radius(), 1);
  AddRounding(z, mpfr_set_d(z.Mid(), value, MPFR_RNDN));
}

void SetBall(Ball& z, const mpq_class& q) {
  mpfr_set_zero(z.Radius(), 1);
  AddRounding(z, mpfr_set_q(z.Mid(), q.get_mpq_t(), MPFR_RNDN));
}

void SetBall(Ball& z, const mpz_class& integer) {
  mpfr_set_zero(z.Radius(), 1);
  AddRounding(z, mpfr_set_z(z.Mid(), integer.get_mpz_t(), MPFR_RNDN));
}

// Rounding to nearest at p bits moves a value by at most 2^-p of the result.
void AddRounding(Ball& z, int ternary) {
  if (ternary == 0) {
    return;
  }
  MPFR_DECL_INIT(error, kRadiusBits);
  AbsUp(error, z.Mid());
  mpfr_mul_2si(error, error, -kBallBits, MPFR_RNDU);
  mpfr_add(z.Radius(), z.Radius(), error, MPFR_RNDU);
}

void Add(Ball& z, const Ball& a, const Ball& b) {
  MPFR_DECL_INIT(r, kRadiusBits);
  mpfr_add(r, a.Radius(), b.Radius(), MPFR_RNDU);
  Finish(z, r, mpfr_add(z.Mid(), a.Mid(), b.Mid(), MPFR_RNDN));
}

void Sub(Ball& z, const Ball& a, const Ball& b) {
  MPFR_DECL_INIT(r, kRadiusBits);
  mpfr_add(r, a.Radius(), b.Radius(), MPFR_RNDU);
  Finish(z, r, mpfr_sub(z.Mid(), a.Mid(), b.Mid(), MPFR_RNDN));
}

void Mul(Ball& z, const Ball& a, const Ball& b) {
  MPFR_DECL_INIT(r, kRadiusBits);
  ProductRadius(r, a, b);
  Finish(z, r, mpfr_mul(z.Mid(), a.Mid(), b.Mid(), MPFR_RNDN));
}

void Fma(Ball& z, const Ball& a, const Ball& b, const Ball& c) {
  MPFR_DECL_INIT(r, kRadiusBits);
  ProductRadius(r, a, b);
  mpfr_add(r, r, c.Radius(), MPFR_RNDU);
  Finish(z, r, mpfr_fma(z.Mid(), a.Mid(), b.Mid(), c.Mid(), MPFR_RNDN));
}

void Fms(Ball& z, const Ball& a, const Ball& b, const Ball& c) {
  MPFR_DECL_INIT(r, kRadiusBits);
  ProductRadius(r, a, b);
  mpfr_add(r, r, c.Radius(), MPFR_RNDU);
  Finish(z, r, mpfr_fms(z.Mid(), a.Mid(), b.Mid(), c.Mid(), MPFR_RNDN));
}

void Sqr(Ball& z, const Ball& a) {
  MPFR_DECL_INIT(r, kRadiusBits);
  ProductRadius(r, a, a);
  Finish(z, r, mpfr_sqr(z.Mid(), a.Mid(), MPFR_RNDN));
}

// |a/b - ma/mb| <= (ra + |ma/mb| rb) / (|mb| - rb) where |mb| > rb.
void Div(Ball& z, const Ball& a, const Ball& b) {
  MPFR_DECL_INIT(r, kRadiusBits);
  MPFR_DECL_INIT(below, kRadiusBits);
  AbsDown(below, b.Mid());
  mpfr_sub(below, below, b.Radius(), MPFR_RNDD);
  if (!(mpfr_sgn(below) > 0)) {
    Infinite(z.Radius());
    mpfr_set_zero(z.Mid(), 1);
    return;
  }
  mpfr_set_zero(r, 1);
  if (!mpfr_zero_p(b.Radius())) {
    MPFR_DECL_INIT(quotient, kRadiusBits);
    AbsUp(r, a.Mid());
    AbsDown(quotient, b.Mid());
    mpfr_div(r, r, quotient, MPFR_RNDU);
    mpfr_mul(r, r, b.Radius(), MPFR_RNDU);
  }
  mpfr_add(r, r, a.Radius(), MPFR_RNDU);
  mpfr_div(r, r, below, MPFR_RNDU);
  Finish(z, r, mpfr_div(z.Mid(), a.Mid(), b.Mid(), MPFR_RNDN));
}

// |sqrt(a) - sqrt(ma)| = |a - ma| / (sqrt(a) + sqrt(ma)) <= ra / sqrt(ma),
// where ma > ra (a > 0).
void Sqrt(Ball& z, const Ball& a) {
  if (!(mpfr_cmp(a.Mid(), a.Radius()) > 0) || !mpfr_number_p(a.Radius())) {
    Infinite(z.Radius());
    mpfr_set_zero(z.Mid(), 1);
    return;
  }
  MPFR_DECL_INIT(r, kRadiusBits);
  mpfr_set_zero(r, 1);
  if (!mpfr_zero_p(a.Radius())) {
    MPFR_DECL_INIT(root, kRadiusBits);
    mpfr_sqrt(root, a.Mid(), MPFR_RNDD);
    mpfr_div(r, a.Radius(), root, MPFR_RNDU);
  }
  Finish(z, r, mpfr_sqrt(z.Mid(), a.Mid(), MPFR_RNDN));
}

void OneMinus(Ball& z, const Ball& a) {
  MPFR_DECL_INIT(r, kRadiusBits);
  mpfr_set(r, a.Radius(), MPFR_RNDU);
  Finish(z, r, mpfr_ui_sub(z.Mid(), 1, a.Mid(), MPFR_RNDN));
}

void MulUi(Ball& z, const Ball& a, unsigned long k) {
  MPFR_DECL_INIT(r, kRadiusBits);
  mpfr_mul_ui(r, a.Radius(), k, MPFR_RNDU);
  Finish(z, r, mpfr_mul_ui(z.Mid(), a.Mid(), k, MPFR_RNDN));
}

void DivUi(Ball& z, const Ball& a, unsigned long k) {
  MPFR_DECL_INIT(r, kRadiusBits);
  mpfr_div_ui(r, a.Radius(), k, MPFR_RNDU);
  Finish(z, r, mpfr_div_ui(z.Mid(), a.Mid(), k, MPFR_RNDN));
}

void MulPow2(Ball& z, const Ball& a, long k) {
  MPFR_DECL_INIT(r, kRadiusBits);
  mpfr_mul_2si(r, a.Radius(), k, MPFR_RNDU);
  Finish(z, r, mpfr_mul_2si(z.Mid(), a.Mid(), k, MPFR_RNDN));
}

void Swap(Ball& a, Ball& b) {
  mpfr_swap(a.Mid(), b.Mid());
  mpfr_swap(a.Radius(), b.Radius());
}

std::optional<double> Decided(const Ball& z) {
  if (!mpfr_number_p(z.Mid()) || !mpfr_number_p(z.Radius())) {
    return std::nullopt;
  }
  if (mpfr_zero_p(z.Radius())) {
    if (mpfr_zero_p(z.Mid())) {
      return 0.0;  // never -0: an exact zero is unsigned
    }
    if (Tiny(z.Mid())) {
      return std::nullopt;
    }
    return mpfr_get_d(z.Mid(), MPFR_RNDN);
  }
  MPFR_DECL_INIT(low, kBallBits);
  MPFR_DECL_INIT(high, kBallBits);
  mpfr_sub(low, z.Mid(), z.Radius(), MPFR_RNDD);
  mpfr_add(high, z.Mid(), z.Radius(), MPFR_RNDU);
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
  if (!mpfr_number_p(z.Mid()) || !mpfr_number_p(z.Radius())) {
    return 0;
  }
  if (mpfr_cmpabs(z.Mid(), z.Radius()) <= 0) {
    return 0;
  }
  return mpfr_sgn(z.Mid());
}

}  // namespace polyreg

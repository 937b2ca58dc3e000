// Numbers known to lie within a bound: a value m of kBallBits bits and a
// radius r with |exact - m| <= r. Each operation rounds m to nearest and
// carries into r what its operands' radii and its own rounding can move the
// value, so that the bound holds whatever the roundings did: what tells
// whether the nearest double of a value computed in floating point is
// certainly the nearest double of the exact value (Decided), and whether its
// sign is known (SignOf).
//
// The radius is a double, every bound of it taken upward: each formula of a
// few roundings to nearest is raised by 2^-48 of itself and by 2^-1070 (what
// underflow can lose). An operation whose bound cannot be had (a divisor or a
// root's argument whose ball holds 0, a radius beyond the doubles) makes the
// radius infinite: nothing after it is decided.
//
// Written on MPFR by hand (a dozen operations) rather than taken from a
// ball-arithmetic library, which every build of the engine (the browser's
// too) would then carry beside GMP and MPFR.
#pragma once

#include <gmpxx.h>
#include <mpfr.h>

#include <optional>

namespace polyreg {

// The value's bits: below two limbs' 128, where MPFR has quick code for
// numbers of one precision; what a double needs and some 20 digits more, for
// the rounding of the fit and a residual's cancellation.
inline constexpr mpfr_prec_t kBallBits = 127;

class Ball {
 public:
  Ball();
  ~Ball();
  Ball(Ball&& other) noexcept;
  Ball(const Ball&) = delete;
  Ball& operator=(const Ball&) = delete;
  Ball& operator=(Ball&&) = delete;

  mpfr_ptr Mid() {
    return mid_;
  }
  mpfr_srcptr Mid() const {
    return mid_;
  }

  double radius = 0;
  double magnitude = 0;  // above |m|, at most twice it (a power of two)

 private:
  mpfr_t mid_;
};

// The value, rounded to nearest (a double exactly).
void SetBall(Ball& z, unsigned long value);
void SetBall(Ball& z, double value);
void SetBall(Ball& z, const mpq_class& q);
void SetBall(Ball& z, const mpz_class& integer);
// z's value was just set by MPFR with `ternary` (0: exactly) and its radius
// is what the operands carry: the magnitude is brought up to date and the
// rounding's bound joins the radius.
void Rounded(Ball& z, int ternary);

// z = a + b, a - b, a b, a b + c, a b - c, a^2, a / b, sqrt(a), 1 - a, a k,
// a / k, a 2^k. z may be any of the operands. Swap exchanges two balls.
void Add(Ball& z, const Ball& a, const Ball& b);
void Sub(Ball& z, const Ball& a, const Ball& b);
void Mul(Ball& z, const Ball& a, const Ball& b);
void Fma(Ball& z, const Ball& a, const Ball& b, const Ball& c);
void Fms(Ball& z, const Ball& a, const Ball& b, const Ball& c);
void Sqr(Ball& z, const Ball& a);
void Div(Ball& z, const Ball& a, const Ball& b);
void Sqrt(Ball& z, const Ball& a);
void OneMinus(Ball& z, const Ball& a);
void MulUi(Ball& z, const Ball& a, unsigned long k);
void DivUi(Ball& z, const Ball& a, unsigned long k);
void MulPow2(Ball& z, const Ball& a, long k);
void Swap(Ball& a, Ball& b);

// The nearest double of every number in the ball, if they all have the same
// one (bit for bit: -0 and 0 differ); nothing for a ball that reaches below
// 2^-1000 (its doubles are left to exact arithmetic) unless it is exact.
std::optional<double> Decided(const Ball& z);

// 1 or -1 where every number in the ball has that sign, 0 where not known.
int SignOf(const Ball& z);

}  // namespace polyreg

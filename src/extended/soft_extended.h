// The x87 extended format in software, for every CPU: a 64-bit significand
// with an explicit integer bit and a 15-bit exponent, each result rounded once
// to nearest, ties to even, with gradual underflow. Values are kept in the
// x87 encoding itself, so a result compares bit for bit with the hardware's.
// Invalid operations give the x87 default NaN, division by zero and overflow
// an infinity: the caller detects them, as it does with the native type.
//
// Written by hand: GMP and MPFR are exact but a hundred times slower than this
// (an MPFR number at 64 bits costs more than 100 ns an operation, and every
// session does tens of thousands), and no Debian library offers this format.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <type_traits>

namespace polyreg {

class SoftExtended {
 public:
  // The x87 encoding: sign and biased exponent, and the significand whose top
  // bit is the integer bit.
  struct Bits {
    std::uint16_t signExponent = 0;
    std::uint64_t significand = 0;
    friend bool operator==(const Bits&, const Bits&) = default;
  };

  constexpr SoftExtended() = default;
  // Implicit, as the native type's conversions are. Exact: every integer up to
  // 64 bits, single and double fit the format.
  template <std::integral T>
  SoftExtended(T value) : SoftExtended(FromInteger(Negative(value), Magnitude(value))) {}
  SoftExtended(float value);
  SoftExtended(double value);
  // Exact where long double is the x87 format; rounded once where it is wider.
  SoftExtended(long double value);

  static constexpr SoftExtended FromBits(Bits bits) {
    SoftExtended value;
    value.bits_ = bits;
    return value;
  }
  constexpr Bits ToBits() const {
    return bits_;
  }

  // Rounded once (to nearest, ties to even); an overflow gives infinity.
  explicit operator float() const;
  explicit operator double() const;
  // Toward zero, as the conversion of a native floating value does (which is
  // undefined out of range: here a NaN or a value beyond 64 bits gives the
  // most negative 64-bit integer, as the x87 does).
  template <std::integral T>
  explicit operator T() const {
    return static_cast<T>(Truncate());
  }

  friend SoftExtended operator+(SoftExtended a, SoftExtended b);
  friend SoftExtended operator-(SoftExtended a, SoftExtended b);
  friend SoftExtended operator*(SoftExtended a, SoftExtended b);
  friend SoftExtended operator/(SoftExtended a, SoftExtended b);
  friend SoftExtended operator-(SoftExtended a) {
    a.bits_.signExponent ^= 0x8000;
    return a;
  }
  SoftExtended& operator+=(SoftExtended b) {
    return *this = *this + b;
  }
  SoftExtended& operator-=(SoftExtended b) {
    return *this = *this - b;
  }
  SoftExtended& operator*=(SoftExtended b) {
    return *this = *this * b;
  }
  SoftExtended& operator/=(SoftExtended b) {
    return *this = *this / b;
  }

  // IEEE comparisons: a NaN is unordered, -0 equals +0.
  friend std::partial_ordering Compare(SoftExtended a, SoftExtended b);
  friend bool operator==(SoftExtended a, SoftExtended b) {
    return Compare(a, b) == 0;
  }
  friend bool operator!=(SoftExtended a, SoftExtended b) {
    return !(a == b);
  }
  friend bool operator<(SoftExtended a, SoftExtended b) {
    return Compare(a, b) < 0;
  }
  friend bool operator<=(SoftExtended a, SoftExtended b) {
    return Compare(a, b) <= 0;
  }
  friend bool operator>(SoftExtended a, SoftExtended b) {
    return Compare(a, b) > 0;
  }
  friend bool operator>=(SoftExtended a, SoftExtended b) {
    return Compare(a, b) >= 0;
  }

  // What <cmath> offers the native type, found by argument-dependent lookup.
  // rint rounds to a whole number, ties to even.
  friend SoftExtended rint(SoftExtended value);
  friend bool isnan(SoftExtended value) {
    return value.Exponent() == kMaxExponent && value.bits_.significand << 1 != 0;
  }
  friend bool isinf(SoftExtended value) {
    return value.Exponent() == kMaxExponent && value.bits_.significand << 1 == 0;
  }
  friend bool isfinite(SoftExtended value) {
    return value.Exponent() != kMaxExponent;
  }
  friend bool signbit(SoftExtended value) {
    return (value.bits_.signExponent & 0x8000) != 0;
  }

 private:
  static constexpr int kMaxExponent = 0x7FFF;

  template <std::integral T>
  static bool Negative(T value) {
    if constexpr (std::is_signed_v<T>) {
      return value < 0;
    }
    return false;
  }
  template <std::integral T>
  static std::uint64_t Magnitude(T value) {
    const auto wide = static_cast<std::uint64_t>(value);
    return Negative(value) ? ~wide + 1 : wide;
  }
  static SoftExtended FromInteger(bool negative, std::uint64_t magnitude);
  int Exponent() const {
    return bits_.signExponent & kMaxExponent;
  }
  std::int64_t Truncate() const;

  Bits bits_;
};

}  // namespace polyreg

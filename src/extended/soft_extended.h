// The x87 extended format in software, for every CPU: a 64-bit significand
// with an explicit integer bit and a 15-bit exponent, each result rounded once
// to nearest, ties to even, with gradual underflow. Values are kept in the
// x87 encoding itself, so a result compares bit for bit with the hardware's.
// Invalid operations give the x87 default NaN, division by zero and overflow
// an infinity: the caller detects them, as it does with the native type.
//
// Written by hand: GMP and MPFR are exact but some twenty times slower than
// this (an MPFR number at 64 bits costs more than 100 ns an operation, and
// every session does tens of thousands), and no Debian library offers this
// format.
#pragma once

#ifndef __SIZEOF_INT128__
#error "the software x87 format needs the 128-bit integers of a 64-bit target"
#endif

#include <compare>
#include <concepts>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "portable/bit_cast.h"

namespace polyreg {

namespace soft_extended {
// GCC and Clang offer 128-bit integers on every 64-bit target; __extension__
// keeps -Wpedantic quiet about them.
__extension__ typedef unsigned __int128 Wide;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::uint16_t kSign = 0x8000;
// 1 when kept and a rest of it round up, to nearest with ties to even: as
// arithmetic, since a rounding's direction is as good as random to a branch.
inline std::uint64_t RoundsUp(std::uint64_t rest, std::uint64_t half, std::uint64_t kept) {
  return static_cast<std::uint64_t>(rest > half) |
         (static_cast<std::uint64_t>(rest == half) & kept & 1);
}
}  // namespace soft_extended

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
  SoftExtended(T value) : SoftExtended(FromInteger(NegativeInteger(value), Magnitude(value))) {}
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

  friend SoftExtended operator+(SoftExtended a, SoftExtended b) {
    SoftExtended sum;
    return AddNormals(a, b, sum) ? sum : Add(a, b);
  }
  friend SoftExtended operator-(SoftExtended a, SoftExtended b) {
    SoftExtended difference;
    return AddNormals(a, -b, difference) ? difference : Subtract(a, b);
  }
  friend SoftExtended operator*(SoftExtended a, SoftExtended b) {
    SoftExtended product;
    return MultiplyNormals(a, b, product) ? product : Multiply(a, b);
  }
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
  friend std::partial_ordering Compare(SoftExtended a, SoftExtended b) {
    if (isnan(a) || isnan(b)) {
      return std::partial_ordering::unordered;
    }
    // The encoding orders the magnitudes; the zeros of both signs are equal.
    const auto magnitude = [](SoftExtended v) {
      return soft_extended::Wide{static_cast<std::uint64_t>(v.Exponent())} << 64 |
             v.bits_.significand;
    };
    const soft_extended::Wide ma = magnitude(a);
    const soft_extended::Wide mb = magnitude(b);
    if (ma == 0 && mb == 0) {
      return std::partial_ordering::equivalent;
    }
    if (signbit(a) != signbit(b)) {
      return signbit(a) ? std::partial_ordering::less : std::partial_ordering::greater;
    }
    return signbit(a) ? mb <=> ma : ma <=> mb;
  }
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
  friend SoftExtended rint(SoftExtended value) {
    SoftExtended whole;
    return RoundNormalToWhole(value, whole) ? whole : RoundToWhole(value);
  }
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
  static bool NegativeInteger(T value) {
    if constexpr (std::is_signed_v<T>) {
      return value < 0;
    }
    return false;
  }
  template <std::integral T>
  static std::uint64_t Magnitude(T value) {
    const auto wide = static_cast<std::uint64_t>(value);
    return NegativeInteger(value) ? ~wide + 1 : wide;
  }
  static SoftExtended FromInteger(bool negative, std::uint64_t magnitude);
  int Exponent() const {
    return bits_.signExponent & kMaxExponent;
  }
  std::int64_t Truncate() const;

  // The fast paths, inline, for the values the program makes: normal
  // operands and a normal result. Every other case goes the general way, out
  // of line (soft_extended.cpp).
  static bool AddNormals(SoftExtended a, SoftExtended b, SoftExtended& sum);
  static bool MultiplyNormals(SoftExtended a, SoftExtended b, SoftExtended& product);
  static bool RoundNormal(bool negative, int biased, std::uint64_t kept, std::uint64_t rest,
                          SoftExtended& result);
  static bool RoundNormalToWhole(SoftExtended value, SoftExtended& whole);
  static SoftExtended RoundToWhole(SoftExtended value);
  static SoftExtended Add(SoftExtended a, SoftExtended b);
  static SoftExtended Subtract(SoftExtended a, SoftExtended b);
  static SoftExtended Multiply(SoftExtended a, SoftExtended b);
  static Bits FromDouble(double value);
  static Bits FromSingle(float value);
  double ToDouble() const;
  float ToSingle() const;

  Bits bits_;
};

// A double's biased exponent plus 15360 is the x87's, a single's plus 16256;
// the significand moves to the top with its integer bit.
inline SoftExtended::SoftExtended(double value) {
  const auto bits = BitCast<std::uint64_t>(value);
  const auto biased = static_cast<unsigned>(bits >> 52 & 0x7FF);
  if (biased - 1 < 0x7FE) [[likely]] {
    bits_ = {static_cast<std::uint16_t>((bits >> 48 & 0x8000) | (biased + 15360)),
             bits << 11 | soft_extended::kIntegerBit};
  } else {
    bits_ = FromDouble(value);
  }
}

inline SoftExtended::SoftExtended(float value) {
  const auto bits = BitCast<std::uint32_t>(value);
  const auto biased = bits >> 23 & 0xFF;
  if (biased - 1 < 0xFE) [[likely]] {
    bits_ = {static_cast<std::uint16_t>((bits >> 16 & 0x8000) | (biased + 16256)),
             std::uint64_t{bits} << 40 | soft_extended::kIntegerBit};
  } else {
    bits_ = FromSingle(value);
  }
}

// Into a normal double: the top 53 bits rounded by the 11 below. The integer
// bit added to the exponent field one less carries a rounding up into the
// exponent, and from the largest double into infinity.
inline SoftExtended::operator double() const {
  const unsigned biased = Exponent() - 15360u;
  if (biased - 1 < 2046) [[likely]] {
    std::uint64_t kept = bits_.significand >> 11;
    const std::uint64_t rest = bits_.significand & 0x7FF;
    kept += soft_extended::RoundsUp(rest, 0x400, kept);
    const auto sign = static_cast<std::uint64_t>(bits_.signExponent & soft_extended::kSign) << 48;
    return BitCast<double>(sign | (((std::uint64_t{biased} - 1) << 52) + kept));
  }
  return ToDouble();
}

inline SoftExtended::operator float() const {
  const unsigned biased = Exponent() - 16256u;
  if (biased - 1 < 254) [[likely]] {
    auto kept = static_cast<std::uint32_t>(bits_.significand >> 40);
    const std::uint64_t rest = bits_.significand & ((std::uint64_t{1} << 40) - 1);
    const std::uint64_t half = std::uint64_t{1} << 39;
    kept += static_cast<std::uint32_t>(soft_extended::RoundsUp(rest, half, kept));
    const auto sign = static_cast<std::uint32_t>(bits_.signExponent & soft_extended::kSign) << 16;
    return BitCast<float>(sign | (((biased - 1) << 23) + kept));
  }
  return ToSingle();
}

// kept * 2^64 + rest at the biased exponent of kept's top bit (set), rounded
// to 64 bits; false when the result might not be a normal number.
inline bool SoftExtended::RoundNormal(bool negative, int biased, std::uint64_t kept,
                                      std::uint64_t rest, SoftExtended& result) {
  if (biased < 1 || biased > 0x7FFD) {
    return false;
  }
  kept += soft_extended::RoundsUp(rest, soft_extended::kIntegerBit, kept);
  if (kept == 0) [[unlikely]] {  // rounded up to the next power of two
    kept = soft_extended::kIntegerBit;
    ++biased;
  }
  result.bits_ = {static_cast<std::uint16_t>((negative ? soft_extended::kSign : 0) | biased), kept};
  return true;
}

// Two normal operands less than 64 binary places apart: both placed 63 bits
// up in 128, where the smaller loses nothing and the sum cannot overflow.
inline bool SoftExtended::AddNormals(SoftExtended a, SoftExtended b, SoftExtended& sum) {
  using soft_extended::Wide;
  int ea = a.Exponent();
  int eb = b.Exponent();
  if (static_cast<unsigned>(ea - 1) >= 0x7FFE || static_cast<unsigned>(eb - 1) >= 0x7FFE) {
    // A zero added to a normal number leaves it.
    if (eb == 0 && b.bits_.significand == 0 && static_cast<unsigned>(ea - 1) < 0x7FFE) {
      sum = a;
      return true;
    }
    if (ea == 0 && a.bits_.significand == 0 && static_cast<unsigned>(eb - 1) < 0x7FFE) {
      sum = b;
      return true;
    }
    return false;
  }
  // Selected, not branched on: which operand is larger is as good as random.
  const bool swap = ea < eb || (ea == eb && a.bits_.significand < b.bits_.significand);
  const std::uint64_t high = swap ? b.bits_.significand : a.bits_.significand;
  const std::uint64_t low = swap ? a.bits_.significand : b.bits_.significand;
  const int top = swap ? eb : ea;
  const int distance = swap ? eb - ea : ea - eb;
  if (distance >= 64) {
    return false;
  }
  const bool negative = signbit(swap ? b : a);
  const Wide larger = Wide{high} << 63;
  const Wide smaller = (Wide{low} << 63) >> distance;
  // The smaller negated when the signs differ: ~x + 1 is -x.
  const Wide differ = signbit(a) != signbit(b) ? ~Wide{0} : 0;
  const Wide m = larger + ((smaller ^ differ) - differ);
  if (m == 0) {
    sum = SoftExtended();
    return true;
  }
  const auto mHigh = static_cast<std::uint64_t>(m >> 64);
  const int shift =
      mHigh != 0 ? std::countl_zero(mHigh) : 64 + std::countl_zero(static_cast<std::uint64_t>(m));
  const Wide normal = m << shift;
  return RoundNormal(negative, top + 1 - shift, static_cast<std::uint64_t>(normal >> 64),
                     static_cast<std::uint64_t>(normal), sum);
}

inline bool SoftExtended::MultiplyNormals(SoftExtended a, SoftExtended b, SoftExtended& product) {
  using soft_extended::Wide;
  const int ea = a.Exponent();
  const int eb = b.Exponent();
  if (static_cast<unsigned>(ea - 1) >= 0x7FFE || static_cast<unsigned>(eb - 1) >= 0x7FFE) {
    // A zero times a finite number is a zero.
    if (ea != 0x7FFF && eb != 0x7FFF &&
        ((ea == 0 && a.bits_.significand == 0) || (eb == 0 && b.bits_.significand == 0))) {
      product.bits_ = {static_cast<std::uint16_t>((a.bits_.signExponent ^ b.bits_.signExponent) &
                                                  soft_extended::kSign),
                       0};
      return true;
    }
    return false;
  }
  Wide m = Wide{a.bits_.significand} * b.bits_.significand;
  int biased = ea + eb - 16382;
  const auto below = static_cast<int>(1 - (m >> 127));  // a product below 2: one place up
  m <<= below;
  biased -= below;
  return RoundNormal(signbit(a) != signbit(b), biased, static_cast<std::uint64_t>(m >> 64),
                     static_cast<std::uint64_t>(m), product);
}

// A normal value from 1 to 2^63: the bits below the units place rounded off.
inline bool SoftExtended::RoundNormalToWhole(SoftExtended value, SoftExtended& whole) {
  const int units = value.Exponent() - 16383;  // the place of the top bit
  if (units < 0 || units > 62) {
    return false;
  }
  const int fraction = 63 - units;
  std::uint64_t kept = value.bits_.significand >> fraction;
  const std::uint64_t rest = value.bits_.significand << (64 - fraction);
  kept += soft_extended::RoundsUp(rest, soft_extended::kIntegerBit, kept);
  const int shift = std::countl_zero(kept);
  whole.bits_ = {static_cast<std::uint16_t>((value.bits_.signExponent & soft_extended::kSign) |
                                            (16383 + 63 - shift)),
                 kept << shift};
  return true;
}

}  // namespace polyreg

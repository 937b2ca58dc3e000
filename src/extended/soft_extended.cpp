#include "extended/soft_extended.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace polyreg {
namespace {

using soft_extended::kIntegerBit;
using soft_extended::kSign;
using soft_extended::Wide;

constexpr int kMaxBiased = 0x7FFF;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
// A normal value is significand * 2^(biased exponent - kUnitShift).
constexpr int kUnitShift = 16383 + 63;
// The x87 default NaN, the result of an invalid operation.
constexpr SoftExtended::Bits kIndefinite{0xFFFF, kIntegerBit | kQuietBit};

// A binary format: significand bits (with the leading one) and the range of
// the exponent of a normal value's leading bit.
struct Format {
  int precision;
  int minExponent;
  int maxExponent;
};
constexpr Format kX87{64, -16382, 16383};
constexpr Format kBinary64{53, -1022, 1023};
constexpr Format kBinary32{24, -126, 127};
// Whole numbers: the step is 1 for every value below 2^63.
constexpr Format kWhole{64, 63, 16383};

// A finite nonzero value: significand * 2^exponent, the significand's top bit
// set.
struct Unpacked {
  bool negative;
  std::uint64_t significand;
  int exponent;
};

// A value rounded to a format: significand * 2^exponent, significand below
// 2^precision; zero when it underflowed to zero.
struct Rounded {
  std::uint64_t significand;
  int exponent;
  bool overflow;
};

int BitLength(Wide m) {
  const auto high = static_cast<std::uint64_t>(m >> 64);
  return high != 0 ? 128 - std::countl_zero(high)
                   : 64 - std::countl_zero(static_cast<std::uint64_t>(m));
}

// Rounds m * 2^exponent (plus a positive fraction of 2^exponent when `sticky`)
// to nearest, ties to even, in `format`, with gradual underflow; m is not 0.
// A sticky fraction comes only with an m of more bits than the format keeps.
Rounded Round(Wide m, int exponent, bool sticky, Format format) {
  const int length = BitLength(m);
  const int leading = exponent + length - 1;
  int quantum = std::max(leading, format.minExponent) - (format.precision - 1);
  const int drop = quantum - exponent;
  Wide kept;
  if (drop <= 0) {
    kept = m << -drop;
  } else if (drop > length) {
    kept = 0;  // below half the smallest step
  } else {
    kept = drop == 128 ? 0 : m >> drop;
    const Wide rest = drop == 128 ? m : m & ((Wide{1} << drop) - 1);
    const Wide half = Wide{1} << (drop - 1);
    if (rest > half || (rest == half && (sticky || (kept & 1) != 0))) {
      ++kept;
      if (kept >> format.precision != 0) {
        kept >>= 1;
        ++quantum;
      }
    }
  }
  return {static_cast<std::uint64_t>(kept), quantum,
          kept != 0 && quantum + format.precision - 1 > format.maxExponent};
}

int Biased(SoftExtended value) {
  return value.ToBits().signExponent & kMaxBiased;
}
bool Negative(SoftExtended value) {
  return (value.ToBits().signExponent & kSign) != 0;
}
bool IsZero(SoftExtended value) {
  return Biased(value) == 0 && value.ToBits().significand == 0;
}
std::uint16_t SignOf(bool negative) {
  return negative ? kSign : 0;
}

SoftExtended Make(bool negative, int biased, std::uint64_t significand) {
  return SoftExtended::FromBits(
      {static_cast<std::uint16_t>(SignOf(negative) | biased), significand});
}
SoftExtended Zero(bool negative) {
  return Make(negative, 0, 0);
}
SoftExtended Infinity(bool negative) {
  return Make(negative, kMaxBiased, kIntegerBit);
}

// A finite value that is not zero, normalized.
Unpacked Unpack(SoftExtended value) {
  const std::uint64_t significand = value.ToBits().significand;
  const int shift = std::countl_zero(significand);
  return {Negative(value), significand << shift, std::max(Biased(value), 1) - kUnitShift - shift};
}

SoftExtended Pack(bool negative, Rounded rounded) {
  if (rounded.overflow) {
    return Infinity(negative);
  }
  if (rounded.significand == 0) {
    return Zero(negative);
  }
  const int biased = (rounded.significand & kIntegerBit) != 0 ? rounded.exponent + kUnitShift : 0;
  return Make(negative, biased, rounded.significand);
}

// Exact: significand * 2^exponent (not 0), within the normal range.
SoftExtended Exact(bool negative, std::uint64_t significand, int exponent) {
  const int shift = std::countl_zero(significand);
  return Make(negative, exponent - shift + kUnitShift, significand << shift);
}

SoftExtended Quiet(SoftExtended value) {
  SoftExtended::Bits bits = value.ToBits();
  bits.significand |= kQuietBit;
  return SoftExtended::FromBits(bits);
}

// The NaN an operation on a NaN delivers, as the x87 chooses it: a quiet NaN
// before a signalling one, else the larger significand, quieted.
SoftExtended PropagateNan(SoftExtended a, SoftExtended b) {
  if (!isnan(a)) {
    return Quiet(b);
  }
  if (!isnan(b)) {
    return Quiet(a);
  }
  const std::uint64_t sa = a.ToBits().significand;
  const std::uint64_t sb = b.ToBits().significand;
  if ((sa & kQuietBit) != (sb & kQuietBit)) {
    return (sa & kQuietBit) != 0 ? a : b;
  }
  if (sa != sb) {
    return Quiet(sa > sb ? a : b);
  }
  return Quiet(Negative(a) ? b : a);
}

// Binary formats of at most 64 bits, decoded exactly: significand * 2^exponent.
template <typename Bits, int kFraction, int kExponentBits>
SoftExtended FromBinary(Bits bits) {
  constexpr int kTotal = sizeof(Bits) * 8;
  constexpr int kBiasOf = (1 << (kExponentBits - 1)) - 1;
  const bool negative = (bits >> (kTotal - 1)) != 0;
  const int biased = static_cast<int>((bits >> kFraction) & ((1u << kExponentBits) - 1));
  const std::uint64_t fraction = bits & ((Bits{1} << kFraction) - 1);
  if (biased == (1 << kExponentBits) - 1) {
    if (fraction == 0) {
      return Infinity(negative);
    }
    return Make(negative, kMaxBiased, kIntegerBit | kQuietBit | fraction << (63 - kFraction));
  }
  if (biased == 0) {
    return fraction == 0 ? Zero(negative) : Exact(negative, fraction, 1 - kBiasOf - kFraction);
  }
  return Exact(negative, fraction | std::uint64_t{1} << kFraction, biased - kBiasOf - kFraction);
}

// The rounded store into a binary format of at most 64 bits.
template <typename Bits, int kFraction, int kExponentBits>
Bits ToBinary(SoftExtended value, Format format) {
  constexpr int kTotal = sizeof(Bits) * 8;
  constexpr int kBiasOf = (1 << (kExponentBits - 1)) - 1;
  constexpr Bits kMaxField = (Bits{1} << kExponentBits) - 1;
  const Bits sign = Negative(value) ? Bits{1} << (kTotal - 1) : 0;
  const std::uint64_t significand = value.ToBits().significand;
  if (Biased(value) == kMaxBiased) {
    if (significand << 1 == 0) {
      return sign | kMaxField << kFraction;
    }
    const Bits payload = static_cast<Bits>(significand >> (63 - kFraction));
    return sign | kMaxField << kFraction | payload | Bits{1} << (kFraction - 1);
  }
  if (significand == 0) {
    return sign;
  }
  const Unpacked unpacked = Unpack(value);
  const Rounded rounded = Round(unpacked.significand, unpacked.exponent, false, format);
  if (rounded.overflow) {
    return sign | kMaxField << kFraction;
  }
  const Bits kept = static_cast<Bits>(rounded.significand);
  if ((kept >> kFraction) == 0) {
    return sign | kept;  // subnormal, or zero
  }
  const auto biased = static_cast<Bits>(rounded.exponent + kFraction + kBiasOf);
  return sign | biased << kFraction | (kept & ((Bits{1} << kFraction) - 1));
}

}  // namespace

SoftExtended SoftExtended::FromInteger(bool negative, std::uint64_t magnitude) {
  return magnitude == 0 ? Zero(false) : Exact(negative, magnitude, 0);
}

SoftExtended::Bits SoftExtended::FromSingle(float value) {
  return FromBinary<std::uint32_t, 23, 8>(BitCast<std::uint32_t>(value)).ToBits();
}

SoftExtended::Bits SoftExtended::FromDouble(double value) {
  return FromBinary<std::uint64_t, 52, 11>(BitCast<std::uint64_t>(value)).ToBits();
}

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
// The x87 format itself: the significand, then sign and exponent.
SoftExtended::SoftExtended(long double value) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &value, sizeof value);
  std::memcpy(&bits_.significand, bytes, 8);
  std::memcpy(&bits_.signExponent, bytes + 8, 2);
}
#else
// A wider format (binary128) or a narrower one: the significand as an integer
// of LDBL_MANT_DIG bits (at most 113), rounded once.
SoftExtended::SoftExtended(long double value) {
  static_assert(LDBL_MANT_DIG <= 127, "the significand fits in 128 bits");
  const bool negative = std::signbit(value);
  if (std::isnan(value)) {
    *this = Make(negative, kMaxBiased, kIntegerBit | kQuietBit);
  } else if (std::isinf(value)) {
    *this = Infinity(negative);
  } else if (value == 0) {
    *this = Zero(negative);
  } else {
    int exponent = 0;
    const long double fraction = std::frexp(std::fabs(value), &exponent);
    const auto m = static_cast<Wide>(std::ldexp(fraction, LDBL_MANT_DIG));
    *this = Pack(negative, Round(m, exponent - LDBL_MANT_DIG, false, kX87));
  }
}
#endif

float SoftExtended::ToSingle() const {
  return BitCast<float>(ToBinary<std::uint32_t, 23, 8>(*this, kBinary32));
}

double SoftExtended::ToDouble() const {
  return BitCast<double>(ToBinary<std::uint64_t, 52, 11>(*this, kBinary64));
}

std::int64_t SoftExtended::Truncate() const {
  constexpr std::int64_t kIndefiniteInteger = std::numeric_limits<std::int64_t>::min();
  const int leading = Exponent() - 16383;
  if (Exponent() == kMaxExponent || leading >= 63) {
    return kIndefiniteInteger;
  }
  if (leading < 0) {
    return 0;
  }
  const auto magnitude = static_cast<std::int64_t>(bits_.significand >> (63 - leading));
  return signbit(*this) ? -magnitude : magnitude;
}

SoftExtended SoftExtended::Add(SoftExtended a, SoftExtended b) {
  if (Biased(a) == kMaxBiased || Biased(b) == kMaxBiased) {
    if (isnan(a) || isnan(b)) {
      return PropagateNan(a, b);
    }
    if (isinf(a) && isinf(b) && Negative(a) != Negative(b)) {
      return SoftExtended::FromBits(kIndefinite);
    }
    return isinf(a) ? a : b;
  }
  if (IsZero(b)) {
    return IsZero(a) ? Zero(Negative(a) && Negative(b)) : a;
  }
  if (IsZero(a)) {
    return b;
  }
  Unpacked x = Unpack(a);
  Unpacked y = Unpack(b);
  if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand)) {
    std::swap(x, y);
  }
  // Both aligned one bit below the top of 128 bits, so that a sum fits; what
  // the smaller loses below that is only ever a sticky fraction.
  const Wide larger = Wide{x.significand} << 63;
  const Wide smallerFull = Wide{y.significand} << 63;
  const int distance = x.exponent - y.exponent;
  Wide smaller = 0;
  bool sticky = true;
  if (distance < 128) {
    smaller = smallerFull >> distance;
    sticky = smaller << distance != smallerFull;
  }
  Wide m;
  if (x.negative == y.negative) {
    m = larger + smaller;
  } else {
    // A sticky fraction taken away borrows one from the kept bits.
    m = larger - smaller - (sticky ? 1 : 0);
    if (m == 0) {
      return Zero(false);
    }
  }
  return Pack(x.negative, Round(m, x.exponent - 63, sticky, kX87));
}

SoftExtended SoftExtended::Subtract(SoftExtended a, SoftExtended b) {
  if (isnan(a) || isnan(b)) {
    return PropagateNan(a, b);  // with the NaN's own sign
  }
  return Add(a, -b);
}

SoftExtended SoftExtended::Multiply(SoftExtended a, SoftExtended b) {
  const bool negative = Negative(a) != Negative(b);
  if (Biased(a) == kMaxBiased || Biased(b) == kMaxBiased) {
    if (isnan(a) || isnan(b)) {
      return PropagateNan(a, b);
    }
    if (IsZero(a) || IsZero(b)) {
      return SoftExtended::FromBits(kIndefinite);
    }
    return Infinity(negative);
  }
  if (IsZero(a) || IsZero(b)) {
    return Zero(negative);
  }
  const Unpacked x = Unpack(a);
  const Unpacked y = Unpack(b);
  return Pack(negative,
              Round(Wide{x.significand} * y.significand, x.exponent + y.exponent, false, kX87));
}

SoftExtended operator/(SoftExtended a, SoftExtended b) {
  const bool negative = Negative(a) != Negative(b);
  if (Biased(a) == kMaxBiased || Biased(b) == kMaxBiased) {
    if (isnan(a) || isnan(b)) {
      return PropagateNan(a, b);
    }
    if (isinf(a) && isinf(b)) {
      return SoftExtended::FromBits(kIndefinite);
    }
    return isinf(a) ? Infinity(negative) : Zero(negative);
  }
  if (IsZero(b)) {
    return IsZero(a) ? SoftExtended::FromBits(kIndefinite) : Infinity(negative);
  }
  if (IsZero(a)) {
    return Zero(negative);
  }
  const Unpacked x = Unpack(a);
  const Unpacked y = Unpack(b);
  // 64 or 65 quotient bits, then one more from the remainder, whose rest is
  // the sticky fraction.
  const Wide dividend = Wide{x.significand} << 64;
  const Wide quotient = dividend / y.significand;
  const Wide twice = (dividend - quotient * y.significand) << 1;
  const bool half = twice >= y.significand;
  const bool sticky = twice != (half ? Wide{y.significand} : 0);
  return Pack(negative,
              Round(quotient << 1 | (half ? 1 : 0), x.exponent - y.exponent - 65, sticky, kX87));
}

SoftExtended SoftExtended::RoundToWhole(SoftExtended value) {
  if (!isfinite(value) || IsZero(value) || Biased(value) >= 16383 + 63) {
    return isnan(value) ? Quiet(value) : value;
  }
  const Unpacked x = Unpack(value);
  const Rounded whole = Round(x.significand, x.exponent, false, kWhole);
  return whole.significand == 0 ? Zero(x.negative) : Exact(x.negative, whole.significand, 0);
}

}  // namespace polyreg

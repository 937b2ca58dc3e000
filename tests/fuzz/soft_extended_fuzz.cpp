// The software x87 format against the x87 unit over random operands: the
// input is two 10-byte x87 values (made canonical, as every value the program
// makes is: the integer bit set exactly when normal, NaNs quiet). Every
// operation, comparison, whole-number rounding and store agrees bit for bit.
#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "extended/soft_extended.h"

namespace {

using polyreg::SoftExtended;
static_assert(LDBL_MANT_DIG == 64, "the reference is the x87 unit");

void Require(bool holds) {
  if (!holds) {
    std::abort();
  }
}

SoftExtended::Bits Canonical(const std::uint8_t* bytes) {
  SoftExtended::Bits bits;
  std::memcpy(&bits.significand, bytes, 8);
  std::memcpy(&bits.signExponent, bytes + 8, 2);
  const int exponent = bits.signExponent & 0x7FFF;
  const std::uint64_t integerBit = std::uint64_t{1} << 63;
  bits.significand = exponent == 0 ? bits.significand & ~integerBit : bits.significand | integerBit;
  if (exponent == 0x7FFF && bits.significand << 1 != 0) {
    bits.significand |= std::uint64_t{1} << 62;
  }
  return bits;
}

long double Native(SoftExtended::Bits bits) {
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &bits.significand, 8);
  std::memcpy(bytes + 8, &bits.signExponent, 2);
  long double value;
  std::memcpy(&value, bytes, sizeof value);
  volatile long double kept = value;  // computed by the unit, not folded
  return kept;
}

void RequireSame(SoftExtended soft, long double native) {
  volatile long double kept = native;
  Require(soft.ToBits() == SoftExtended(kept).ToBits());
  Require(std::bit_cast<std::uint64_t>(static_cast<double>(soft)) ==
          std::bit_cast<std::uint64_t>(static_cast<double>(kept)));
  Require(std::bit_cast<std::uint32_t>(static_cast<float>(soft)) ==
          std::bit_cast<std::uint32_t>(static_cast<float>(kept)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t bytes[20] = {};
  std::memcpy(bytes, data, std::min(size, sizeof bytes));
  const SoftExtended::Bits a = Canonical(bytes);
  const SoftExtended::Bits b = Canonical(bytes + 10);
  const SoftExtended x = SoftExtended::FromBits(a);
  const SoftExtended y = SoftExtended::FromBits(b);
  const long double na = Native(a);
  const long double nb = Native(b);
  RequireSame(x + y, na + nb);
  RequireSame(x - y, na - nb);
  RequireSame(x * y, na * nb);
  RequireSame(x / y, na / nb);
  RequireSame(rint(x), std::rint(na));
  Require((x == y) == (na == nb) && (x < y) == (na < nb) && (x <= y) == (na <= nb) &&
          (x > y) == (na > nb) && (x >= y) == (na >= nb) && (x != y) == (na != nb));
  Require(isfinite(x) == std::isfinite(na) && isnan(x) == std::isnan(na));
  return 0;
}

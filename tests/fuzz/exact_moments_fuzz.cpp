// The exact sums on any points: the accumulator's shortcuts for the common
// point (one-limb integers, powers in one limb and in two) against the sums
// made in rationals. The first byte chooses the order; each number then
// takes a byte of form (sign, exponent, and whether its magnitude is near a
// power of two, where the limbs end, or digits of its own) and its bytes.
#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "exact/exact_moments.h"
#include "support/rational_sums.h"

namespace {

using polyreg::testing::DecimalValue;
using polyreg::testing::Scaled;

void Require(bool holds) {
  if (!holds) {
    std::abort();
  }
}

struct Bytes {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool Empty() const {
    return at >= size;
  }
  unsigned Next() {
    return at < size ? data[at++] : 0;
  }
};

struct Number {
  std::string digits;
  bool negative = false;
  int exponent = 0;
};

Number ReadNumber(Bytes& bytes) {
  const unsigned form = bytes.Next();
  Number number;
  number.negative = (form & 1) != 0;
  number.exponent = static_cast<int>((form >> 1) & 15) - 12;
  if ((form & 0x20) != 0) {
    // 2^bits + offset (offset -2 .. 2): either side of a limb's end.
    const unsigned bits = bytes.Next() % 200;
    mpz_class value;
    mpz_ui_pow_ui(value.get_mpz_t(), 2, bits);
    value += static_cast<long>(bytes.Next() % 5) - 2;
    number.digits = value > 0 ? value.get_str(10) : "0";
  } else {
    const unsigned length = 1 + bytes.Next() % 45;
    for (unsigned i = 0; i < length; ++i) {
      number.digits += static_cast<char>('0' + bytes.Next() % 10);
    }
  }
  return number;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) {
    return 0;
  }
  Bytes bytes{data, size};
  const int order = static_cast<int>(bytes.Next() % 13);
  polyreg::MomentAccumulator sums(order);
  polyreg::testing::RationalSums reference(order);
  for (int points = 0; !bytes.Empty() && points < 64; ++points) {
    const Number px = ReadNumber(bytes);
    const Number py = ReadNumber(bytes);
    sums.Add({px.negative, px.digits, {}, px.exponent}, {py.negative, py.digits, {}, py.exponent});
    reference.Add(DecimalValue(px.negative, px.digits, px.exponent),
                  DecimalValue(py.negative, py.digits, py.exponent));
  }
  const auto& [x, xy, y, y2] = reference;
  const polyreg::IntegerMoments moments = sums.Moments();
  for (std::size_t k = 0; k < x.size(); ++k) {
    Require(Scaled(moments.xPowerSums[k], moments.xScale, static_cast<int>(k)) == x[k]);
  }
  const mpq_class yUnit(moments.yScale.num, moments.yScale.den);
  for (std::size_t k = 0; k < xy.size(); ++k) {
    Require(Scaled(moments.xyPowerSums[k], moments.xScale, static_cast<int>(k)) * yUnit == xy[k]);
  }
  Require(Scaled(moments.ySum, moments.yScale, 1) == y);
  Require(Scaled(moments.ySquareSum, moments.yScale, 2) == y2);
  return 0;
}

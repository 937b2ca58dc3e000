// The software x87 format against the x87 unit itself, bit for bit: every
// operation, comparison, conversion and store on a table of the hard cases and
// on random operands. Where long double is not the x87 format there is no
// reference and the tests skip; the session scripts check that build.
#include "extended/soft_extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace polyreg {
namespace {

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
#define POLYREG_NATIVE_X87 1
constexpr bool kNative = true;
#else
#define POLYREG_NATIVE_X87 0
constexpr bool kNative = false;
#endif

using Bits = SoftExtended::Bits;

Bits BitsOf(long double value) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &value, sizeof value);
  Bits bits;
  std::memcpy(&bits.significand, bytes, 8);
  std::memcpy(&bits.signExponent, bytes + 8, 2);
  return bits;
}

long double NativeOf(Bits bits) {
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &bits.significand, 8);
  std::memcpy(bytes + 8, &bits.signExponent, 2);
  long double value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// Through memory, so that the compiler folds nothing: the x87 unit computes.
long double Opaque(long double value) {
  volatile long double kept = value;
  return kept;
}

std::string Show(Bits bits) {
  char text[64];
  std::snprintf(text, sizeof text, "%04x:%016llx", bits.signExponent,
                static_cast<unsigned long long>(bits.significand));
  return text;
}

// Both ways of every binary operation, the comparisons and every store and
// conversion of the results.
void ExpectSameOperations(long double a, long double b) {
  const SoftExtended x = SoftExtended::FromBits(BitsOf(a));
  const SoftExtended y = SoftExtended::FromBits(BitsOf(b));
  const std::string operands = Show(BitsOf(a)) + " " + Show(BitsOf(b));
  const long double na = Opaque(a);
  const long double nb = Opaque(b);
  const struct {
    const char* name;
    long double native;
    SoftExtended soft;
  } results[] = {{"+", na + nb, x + y},
                 {"-", na - nb, x - y},
                 {"*", na * nb, x * y},
                 {"/", na / nb, x / y},
                 {"rint", std::rint(na), rint(x)}};
  for (const auto& result : results) {
    const std::string label = operands + " " + result.name;
    EXPECT_EQ(Show(result.soft.ToBits()), Show(BitsOf(result.native))) << label;
    const double stored = static_cast<double>(Opaque(result.native));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(static_cast<double>(result.soft)),
              std::bit_cast<std::uint64_t>(stored))
        << label << " stored to double";
    const float single = static_cast<float>(Opaque(result.native));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(result.soft)),
              std::bit_cast<std::uint32_t>(single))
        << label << " stored to single";
  }
  EXPECT_EQ(x == y, na == nb) << operands;
  EXPECT_EQ(x != y, na != nb) << operands;
  EXPECT_EQ(x < y, na < nb) << operands;
  EXPECT_EQ(x <= y, na <= nb) << operands;
  EXPECT_EQ(x > y, na > nb) << operands;
  EXPECT_EQ(x >= y, na >= nb) << operands;
  EXPECT_EQ(isfinite(x), std::isfinite(na)) << operands;
  EXPECT_EQ(isnan(x), std::isnan(na)) << operands;
  if (std::fabs(na) < 0x1p62L) {
    EXPECT_EQ(static_cast<std::int64_t>(x), static_cast<std::int64_t>(na)) << operands;
  }
}

const long double kInf = std::numeric_limits<long double>::infinity();
const long double kNaN = std::numeric_limits<long double>::quiet_NaN();

// The values each format's limits and roundings turn on: ties, the halfway
// points of a store after the extended rounding, subnormals, the extremes.
// Literals of the x87 range, written only where long double is that format:
// elsewhere they overflow (-Woverflow on ppc64el), and the tests skip anyway.
std::vector<long double> HardValues() {
#if !POLYREG_NATIVE_X87
  return {};
#else
  std::vector<long double> values = {
      0.0L, 1.0L, 2.0L, 3.0L, 0.5L, 1.5L, 2.5L, 10.0L, 0.1L, 1.0L / 3, 400.0L, 80.0L,
      // Ties and near-ties of the 64-bit significand.
      1 + 0x1p-63L, 1 + 0x1p-62L, 0x1p64L - 1, 0x1p63L + 1, 0x1.fffffffffffffffep0L,
      // Halfway points of a double store, exact and off by one extended step.
      1 + 0x1p-53L, 1 + 0x1p-52L + 0x1p-53L, 1 + 0x1p-53L + 0x1p-63L, 1 + 0x1p-53L - 0x1p-64L,
      1 + 0x1p-52L + 0x1p-53L - 0x1p-63L,
      // Halfway points of a single store.
      1 + 0x1p-24L, 1 + 0x1p-23L + 0x1p-24L, 1 + 0x1p-24L + 0x1p-63L, 1 + 0x1p-24L - 0x1p-64L,
      // The extremes of double and single, and what overflows a store.
      DBL_MAX, DBL_MIN, DBL_TRUE_MIN, static_cast<long double>(DBL_MAX) * (1 + 0x1p-54L),
      static_cast<long double>(DBL_MAX) * (1 + 0x1p-53L),
      static_cast<long double>(DBL_MAX) * (1 + 0x1p-53L) - 0x1p960L, 0x1p1024L, FLT_MAX, FLT_MIN,
      FLT_TRUE_MIN, static_cast<long double>(FLT_MAX) * (1 + 0x1p-25L),
      static_cast<long double>(FLT_MAX) * (1 + 0x1p-24L), 0x1p128L,
      // Subnormal stores: ties between the smallest steps, and below them.
      0x1.8p-1074L, 0x1p-1075L, 0x1.0000000000001p-1075L, 0x1.8p-1073L, 0x1.8p-149L, 0x1p-150L,
      0x1.000002p-150L, 0x1p-1022L - 0x1p-1076L, 0x1p-126L - 0x1p-151L,
      // The extremes of the extended format and its own subnormals.
      LDBL_MAX, LDBL_MIN, LDBL_TRUE_MIN, LDBL_MIN - LDBL_TRUE_MIN, 3 * LDBL_TRUE_MIN, 0x1p-16400L,
      0x1.8p-16444L, 0x1p8000L, 0x1p-8000L,
      // Whole-number rounding: halves, and where every value is whole.
      -0.5L, 0.49999999999999999995L, 158.5L, 159.5L, 0x1p62L + 0.5L, 0x1p63L - 0.5L, kInf, kNaN};
  const std::size_t count = values.size();
  for (std::size_t i = 0; i < count; ++i) {
    values.push_back(-values[i]);
  }
  return values;
#endif
}

TEST(SoftExtended, HardCasesMatchTheX87BitForBit) {
  if (!kNative) {
    GTEST_SKIP() << "no x87 unit to compare with";
  }
  const std::vector<long double> values = HardValues();
  for (const long double a : values) {
    for (const long double b : values) {
      ExpectSameOperations(a, b);
    }
  }
}

// The store overflows and the invalid operations the program's checks turn
// into its run-time errors.
TEST(SoftExtended, OverflowDivisionByZeroAndInvalidOperations) {
  const SoftExtended zero = 0;
  const SoftExtended one = 1;
  const SoftExtended huge = SoftExtended(DBL_MAX) * 2;
  EXPECT_TRUE(isnan(zero / zero));
  EXPECT_TRUE(isinf(one / zero) && !signbit(one / zero));
  EXPECT_TRUE(isinf(-one / zero) && signbit(-one / zero));
  EXPECT_TRUE(isfinite(huge));
  EXPECT_TRUE(std::isinf(static_cast<double>(huge)));
  EXPECT_TRUE(std::isinf(static_cast<float>(SoftExtended(FLT_MAX) * 2)));
  EXPECT_EQ(static_cast<double>(SoftExtended(DBL_MAX)), DBL_MAX);
  const SoftExtended largest = SoftExtended::FromBits({0x7FFE, ~std::uint64_t{0}});
  EXPECT_TRUE(isinf(largest * 2) && isinf(largest + largest));
  EXPECT_TRUE(isnan((largest * 2) - (largest * 2)));
  EXPECT_TRUE(isnan((largest * 2) * zero));
  EXPECT_FALSE(zero / zero == zero / zero);
  EXPECT_TRUE(zero == -zero);
}

// The roundings a store makes after the extended rounding, on every CPU.
TEST(SoftExtended, RoundsOnceAtEachStep) {
  const SoftExtended one = 1;
  // 1 + 2^-52 + 2^-53 - 2^-65 rounds to the double tie, which goes to even.
  const SoftExtended sum =
      (one + SoftExtended(0x1p-52) + SoftExtended(0x1p-53)) - SoftExtended(0x1p-65);
  EXPECT_EQ(static_cast<double>(sum), 1 + 0x1p-51);
  EXPECT_EQ(static_cast<double>(sum - one), 0x1.8p-52);
  EXPECT_EQ(static_cast<double>(one + SoftExtended(0x1p-53)), 1.0);
  EXPECT_EQ(static_cast<double>(one + SoftExtended(0x1p-53) + SoftExtended(0x1p-63)), 1 + 0x1p-52);
  EXPECT_EQ(static_cast<double>(SoftExtended(0x1.8p-1074) * 1), 0x1p-1073);
  EXPECT_EQ(static_cast<double>(SoftExtended(0x1p-1074) / 2), 0.0);
  EXPECT_EQ(static_cast<float>(SoftExtended(0x1.8p-149) * 1), 0x1p-148f);
  EXPECT_EQ(static_cast<double>(SoftExtended(1) / 3 * 3), 1.0);
  EXPECT_EQ(static_cast<double>(rint(SoftExtended(2.5))), 2.0);
  EXPECT_EQ(static_cast<double>(rint(SoftExtended(-3.5))), -4.0);
  EXPECT_TRUE(signbit(rint(SoftExtended(-0.25))));
  EXPECT_EQ(static_cast<int>(SoftExtended(-7.9)), -7);
}

// The x87 encodes a normal value with the integer bit, a subnormal without;
// quiet NaNs only, as the program can make.
Bits Canonical(Bits bits) {
  const int exponent = bits.signExponent & 0x7FFF;
  if (exponent == 0) {
    bits.significand &= ~(std::uint64_t{1} << 63);
  } else {
    bits.significand |= std::uint64_t{1} << 63;
  }
  if (exponent == 0x7FFF && bits.significand << 1 != 0) {
    bits.significand |= std::uint64_t{1} << 62;
  }
  return bits;
}

// An x87 value from 80 random bits, of every kind the program can make: its
// exponent anywhere, near 1 or near the extremes, and significands with long
// runs of zeros or ones, which put results on ties.
Bits RandomBits(std::mt19937_64& random) {
  const std::uint64_t r = random();
  std::uint64_t significand = random();
  switch (r & 3) {
    case 0:
      significand &= ~std::uint64_t{0} << (r >> 8 & 63);
      break;
    case 1:
      significand |= ~(~std::uint64_t{0} << (r >> 8 & 63));
      break;
    default:
      break;
  }
  int exponent;
  switch (r >> 2 & 7) {
    case 0:
      exponent = static_cast<int>(r >> 16 & 0x7FFF);
      break;
    case 1:
      exponent = static_cast<int>(r >> 16 & 127);  // the smallest
      break;
    case 2:
      exponent = 0x7FFF - static_cast<int>(r >> 16 & 127);  // the largest
      break;
    case 3:
      exponent = 16383 + 1024 - static_cast<int>(r >> 16 & 255);  // a double's largest
      break;
    case 4:
      exponent = 16383 - 1022 - static_cast<int>(r >> 16 & 127);  // a double's smallest
      break;
    case 5:
      exponent = 16383 - 126 - static_cast<int>(r >> 16 & 63);  // a single's smallest
      break;
    default:
      exponent = 16383 - 40 + static_cast<int>(r >> 16 & 127);  // the program's values
      break;
  }
  const auto sign = static_cast<std::uint16_t>(r >> 40 & 1) << 15;
  return Canonical({static_cast<std::uint16_t>(sign | exponent), significand});
}

TEST(SoftExtended, RandomOperandsMatchTheX87BitForBit) {
  if (!kNative) {
    GTEST_SKIP() << "no x87 unit to compare with";
  }
  std::mt19937_64 random(20261226);
  for (int i = 0; i < 200000 && !HasFailure(); ++i) {
    Bits a = RandomBits(random);
    Bits b = RandomBits(random);
    if ((i & 3) == 0) {  // operands of alike size, where sums cancel
      b.signExponent = static_cast<std::uint16_t>(a.signExponent ^ (random() & 0x8003));
      b = Canonical(b);
    }
    ExpectSameOperations(NativeOf(a), NativeOf(b));
  }
}

TEST(SoftExtended, ConversionsMatchTheX87BitForBit) {
  if (!kNative) {
    GTEST_SKIP() << "no x87 unit to compare with";
  }
  std::mt19937_64 random(7);
  for (int i = 0; i < 100000 && !HasFailure(); ++i) {
    const std::uint64_t r = random();
    const double d = std::bit_cast<double>(r);
    const float f = std::bit_cast<float>(static_cast<std::uint32_t>(r));
    const auto n = static_cast<std::int64_t>(r) >> (r & 63);
    const auto m = static_cast<std::int32_t>(r >> 32);
    if (!std::isnan(d)) {
      EXPECT_EQ(Show(SoftExtended(d).ToBits()), Show(BitsOf(d))) << d;
    }
    if (!std::isnan(f)) {
      EXPECT_EQ(Show(SoftExtended(f).ToBits()), Show(BitsOf(f))) << f;
    }
    EXPECT_EQ(Show(SoftExtended(n).ToBits()), Show(BitsOf(static_cast<long double>(n)))) << n;
    EXPECT_EQ(Show(SoftExtended(m).ToBits()), Show(BitsOf(m))) << m;
    EXPECT_EQ(Show(SoftExtended(static_cast<std::int16_t>(m)).ToBits()),
              Show(BitsOf(static_cast<std::int16_t>(m))));
  }
  EXPECT_EQ(Show(SoftExtended(std::numeric_limits<std::int64_t>::min()).ToBits()),
            Show(BitsOf(static_cast<long double>(std::numeric_limits<std::int64_t>::min()))));
  EXPECT_EQ(Show(SoftExtended(-0.0).ToBits()), Show(BitsOf(-0.0L)));
  EXPECT_EQ(Show(SoftExtended(0x1p-60L).ToBits()), Show(BitsOf(0x1p-60L)));
}

}  // namespace
}  // namespace polyreg

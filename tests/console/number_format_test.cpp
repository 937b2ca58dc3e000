/*
 * Checks the text that FormatNumber gives for 16-bit integers, singles and doubles. A table runs
 * its values through both floating widths, and separate tests cover ties at the 16th digit,
 * infinities and NaNs, and the locale. Finite numbers start with a blank or a minus and have no
 * zero before the point; an exponent, E for singles and D for doubles, appears once the plain form
 * needs more than 7 or 16 digits.
 */
#include "console/number_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace polyreg {
namespace {

struct FloatingCase {
  double value;
  const char* single;  // nullptr: not a single value
  const char* dbl;
};

// Neighbouring rows mark the switch to an exponent: a single prints 9999999 plainly but 10000000
// as 1E+07. For small values the digits behind the point count: .0000001 has seven and stays,
// .01234567 has eight and becomes 1.234567E-02.
const FloatingCase kFloatingCases[] = {
    {0.0, " 0", " 0"},
    {-0.0, " 0", " 0"},
    {1.0, " 1", " 1"},
    {-0.5, "-.5", "-.5"},
    {0.05, " .05", " .05"},
    {2.5, " 2.5", " 2.5"},
    {3.14159265358979, " 3.141593", " 3.14159265358979"},
    {1.0 / 3.0, " .3333333", " .3333333333333333"},
    {2.0 / 3.0, " .6666667", " .6666666666666666"},
    {0.1 + 0.2, nullptr, " .3"},
    {9.9999999, " 10", " 9.999999900000001"},
    {1234567, " 1234567", " 1234567"},
    {9999999, " 9999999", " 9999999"},
    {12345678, " 1.234568E+07", " 12345678"},
    {10000000, " 1E+07", " 10000000"},
    {100, " 100", " 100"},
    {0.0000001, " .0000001", " .0000001"},
    {0.00000001, " 1E-08", " .00000001"},
    {0.00000015, " 1.5E-07", " .00000015"},
    {0.1234567, " .1234567", " .1234567"},
    {0.01234567, " 1.234567E-02", " .01234567"},
    {0.000123456789, " 1.234568E-04", " .000123456789"},
    {0.01, " .01", " .01"},
    {0.000001, " .000001", " .000001"},
    {1e-9, " 1E-09", " .000000001"},
    {1e15, " 1E+15", " 1000000000000000"},
    {1e16, " 1E+16", " 1D+16"},
    {1e-16, " 1E-16", " .0000000000000001"},
    {1e-17, " 1E-17", " 1D-17"},
    {123456789012345678.0, " 1.234568E+17", " 1.234567890123457D+17"},
    {1e100, nullptr, " 1D+100"},
    {1e-100, nullptr, " 1D-100"},
    {std::numeric_limits<double>::max(), nullptr, " 1.797693134862316D+308"},
    {std::numeric_limits<double>::denorm_min(), nullptr, " 4.940656458412465D-324"},
    {-1234.5, "-1234.5", "-1234.5"},
};

TEST(NumberFormat, SinglesAndDoubles) {
  for (const FloatingCase& c : kFloatingCases) {
    // Skipping the row also avoids the cast, which is undefined for values beyond float's range
    // such as 1e100.
    if (c.single != nullptr) {
      EXPECT_EQ(FormatNumber(static_cast<float>(c.value)), c.single) << "single " << c.value;
    }
    EXPECT_EQ(FormatNumber(c.value), c.dbl) << "double " << c.value;
  }
}

TEST(NumberFormat, Integers) {
  EXPECT_EQ(FormatNumber(std::int16_t{0}), " 0");
  EXPECT_EQ(FormatNumber(std::int16_t{7}), " 7");
  EXPECT_EQ(FormatNumber(std::int16_t{-7}), "-7");
  EXPECT_EQ(FormatNumber(std::int16_t{32767}), " 32767");
  // -32768 has no positive counterpart in 16 bits, so its digits cannot come from negating it in
  // that type.
  EXPECT_EQ(FormatNumber(std::int16_t{-32768}), "-32768");
}

// Below 2^52 doubles have halves, so a 16-digit whole number plus .5 is an exact
// tie at the 16th digit: it goes toward zero (not to even, not away).
TEST(NumberFormat, HalfwayCasesGoTowardZero) {
  EXPECT_EQ(FormatNumber(2251799813685248.5), " 2251799813685248");
  EXPECT_EQ(FormatNumber(2251799813685249.5), " 2251799813685249");
  EXPECT_EQ(FormatNumber(-2251799813685249.5), "-2251799813685249");
  // Past the half the digit rounds up.
  EXPECT_EQ(FormatNumber(2251799813685249.75), " 2251799813685250");
  // 2^57 has 17 digits; the 17th is 2.
  EXPECT_EQ(FormatNumber(144115188075855872.0), " 1.441151880758559D+17");
}

TEST(NumberFormat, NonFiniteValues) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(FormatNumber(inf), " 1.#INF");
  EXPECT_EQ(FormatNumber(-inf), "-1.#INF");
  // The sign bit of a quiet NaN picks the text: set gives -1.#IND, clear gives 1.#NAN, whatever
  // the payload.
  EXPECT_EQ(FormatNumber(std::copysign(std::numeric_limits<double>::quiet_NaN(), -1.0)), "-1.#IND");
  EXPECT_EQ(FormatNumber(std::numeric_limits<double>::quiet_NaN()), " 1.#NAN");
  EXPECT_EQ(FormatNumber(std::nan("5")), " 1.#NAN");
  EXPECT_EQ(FormatNumber(std::copysign(std::numeric_limits<float>::quiet_NaN(), -1.0f)), "-1.#IND");
  EXPECT_EQ(FormatNumber(std::numeric_limits<float>::infinity()), " 1.#INF");
}

// The formatter never takes the locale's decimal separator.
TEST(NumberFormat, IgnoresTheLocale) {
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // A later setlocale call may overwrite the returned string, so the name is copied before the
  // locale changes.
  const std::string saved = previous != nullptr ? previous : "C";
  if (std::setlocale(LC_ALL, "fr_FR.UTF-8") == nullptr &&
      std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
    GTEST_SKIP() << "no locale with a decimal comma installed";
  }
  EXPECT_EQ(FormatNumber(2.5), " 2.5");
  EXPECT_EQ(FormatNumber(1.5e-7f), " 1.5E-07");
  // The locale belongs to the whole process, so later tests would inherit it.
  std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
}  // namespace polyreg

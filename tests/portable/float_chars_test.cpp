// The C library's conversions, which stand in where std::to_chars and
// std::from_chars lack doubles, held to the standard ones here, where the
// standard library has them: the same text and the same value, every time.
#include "portable/float_chars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "portable/bit_cast.h"

namespace polyreg {
namespace {

std::string Text(std::to_chars_result result, char* first) {
  EXPECT_EQ(result.ec, std::errc());
  return std::string(first, result.ptr);
}

std::string StandardShortest(double value) {
  char text[64];
  return Text(std::to_chars(text, text + sizeof text, value), text);
}

std::string PrintfShortest(double value) {
  char text[64];
  return Text(printf_chars::ToChars(text, text + sizeof text, value), text);
}

double Parsed(const std::string& text) {
  return std::strtod(text.c_str(), nullptr);
}

// Doubles of every kind: random bit patterns over the whole range, whole
// numbers from 1e15 to 1e23 (where the fixed form holds exact digits), powers
// of two (whose gap below is half the one above), short decimals, subnormals.
std::vector<double> Samples() {
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0,
                                0.1,
                                0.3,
                                1e-5,
                                1e-4,
                                123456.0,
                                1e16,
                                1e17,
                                1e21,
                                1e22,
                                1e23,
                                5e-324,
                                2.5e-323,
                                1.7976931348623157e308,
                                2.2250738585072014e-308,
                                9007199254740993.0,
                                123456789012345678901.0};
  std::mt19937_64 random(20240611);
  for (int i = 0; i < 20000; ++i) {
    values.push_back(BitCast<double>(random()));
  }
  for (int e = -1074; e <= 1023; ++e) {
    values.push_back(std::ldexp(1.0, e));
    values.push_back(std::nextafter(std::ldexp(1.0, e), 0.0));
  }
  std::uniform_real_distribution<double> wide(1e15, 1e23);
  std::uniform_int_distribution<int> digits(1, 17);
  std::uniform_int_distribution<int> exponent(-330, 310);
  for (int i = 0; i < 5000; ++i) {
    values.push_back(std::floor(wide(random)));
    values.push_back(
        Parsed(std::to_string(random() % 100000) + "e" + std::to_string(exponent(random))));
    values.push_back(Parsed("1." + std::string(static_cast<std::size_t>(digits(random)), '9') +
                            "e" + std::to_string(exponent(random) / 2)));
  }
  std::vector<double> finite;
  for (const double value : values) {
    if (std::isfinite(value)) {
      finite.push_back(value);
    }
  }
  return finite;
}

TEST(PrintfChars, ShortestFormIsTheStandardOnesAndReadsBack) {
  for (const double value : Samples()) {
    const std::string text = PrintfShortest(value);
    ASSERT_EQ(text, StandardShortest(value)) << std::hexfloat << value;
    double read = 0;
    printf_chars::FromChars(text.data(), text.data() + text.size(), read);
    ASSERT_EQ(BitCast<std::uint64_t>(read), BitCast<std::uint64_t>(value)) << text;
  }
}

TEST(PrintfChars, NonFiniteValuesAndShortBuffers) {
  for (const double value :
       {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(PrintfShortest(value), StandardShortest(value));
  }
  char text[5];
  const auto result = printf_chars::ToChars(text, text + sizeof text, 123456.0);
  EXPECT_EQ(result.ec, std::errc::value_too_large);
  EXPECT_EQ(result.ptr, text + sizeof text);
}

TEST(PrintfChars, PrecisionFormsAreTheStandardOnes) {
  const std::vector<double> values = Samples();
  for (std::size_t i = 0; i < values.size(); i += 7) {
    const double value = values[i];
    for (const auto format :
         {std::chars_format::fixed, std::chars_format::scientific, std::chars_format::general}) {
      for (const int precision : {0, 1, 3, 6, 16, 24, 770}) {
        if (format == std::chars_format::fixed && std::fabs(value) > 1e40 && precision > 30) {
          continue;  // a text of hundreds of digits each way: the shorter cases cover it
        }
        std::string standard(1200, '\0');
        std::string ours(1200, '\0');
        standard.resize(static_cast<std::size_t>(std::to_chars(standard.data(),
                                                               standard.data() + standard.size(),
                                                               value, format, precision)
                                                     .ptr -
                                                 standard.data()));
        ours.resize(static_cast<std::size_t>(
            printf_chars::ToChars(ours.data(), ours.data() + ours.size(), value, format, precision)
                .ptr -
            ours.data()));
        ASSERT_EQ(ours, standard) << std::hexfloat << value << " precision " << precision;
      }
    }
  }
}

// Texts the readers give it: what is taken, where it stops, what it refuses.
TEST(PrintfChars, ReadsAsFromCharsDoes) {
  const char* const kTexts[] = {"1.5E3",
                                "-0",
                                ".5",
                                "1.",
                                "1e",
                                "1e+",
                                "1e-3x",
                                "1e-400",
                                "2e-324",
                                "3e-324",
                                "1e-310",
                                "1e309",
                                "-1e309",
                                "1e99999999999",
                                "0e99999",
                                "inf",
                                "-Infinity",
                                "infx",
                                "nan",
                                "nan(123)",
                                "-nan",
                                ".",
                                "+1",
                                " 1",
                                "0x10",
                                "",
                                "-",
                                "e5",
                                "00012.50000e-0001",
                                "179769313486231580793728971405303415079934132710037826936173778980"
                                "444968292764750946649017977587207096330286416692887910946555547851"
                                "940402630657488671505820681908902000708383676273854845817711531764"
                                "475730270069855571366959622842914819860834936475292719074168444365"
                                "510704342711559699508093042880177904174497792"};
  for (const char* text : kTexts) {
    const std::string s(text);
    double standard = 42;
    double ours = 42;
    const auto expected = std::from_chars(s.data(), s.data() + s.size(), standard);
    const auto actual = printf_chars::FromChars(s.data(), s.data() + s.size(), ours);
    EXPECT_EQ(actual.ec, expected.ec) << text;
    EXPECT_EQ(actual.ptr, expected.ptr) << text;
    EXPECT_EQ(std::isnan(ours), std::isnan(standard)) << text;
    if (!std::isnan(standard)) {
      EXPECT_EQ(BitCast<std::uint64_t>(ours), BitCast<std::uint64_t>(standard)) << text;
    }
  }
}

}  // namespace
}  // namespace polyreg

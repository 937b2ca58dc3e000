#include "console/number_format.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace polyreg {
namespace {

constexpr int kSinglePrecision = 7;
constexpr int kDoublePrecision = 16;
constexpr int kConversionDigits = 16;

// A magnitude as digits D (no leading or trailing zeros) and the position p of
// the decimal point counted from D's left end: value = 0.D x 10^p.
struct Decimal {
  std::string digits;
  int point = 0;
};

void StripTrailingZeros(Decimal& decimal) {
  while (decimal.digits.size() > 1 && decimal.digits.back() == '0') {
    decimal.digits.pop_back();
  }
}

// Adds one to the last digit, carrying left; all nines become 1 and a place higher.
void Increment(Decimal& decimal) {
  for (auto it = decimal.digits.rbegin(); it != decimal.digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  decimal.digits.insert(decimal.digits.begin(), '1');
  decimal.digits.pop_back();
  ++decimal.point;
}

// The exact decimal expansion of a positive finite double.
Decimal ExactDecimal(double magnitude) {
  std::array<char, 1100> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                    std::chars_format::scientific, 770);
  const std::string_view text(buffer.data(), result.ptr - buffer.data());
  const std::size_t exponentAt = text.find('e');
  Decimal decimal;
  for (const char c : text.substr(0, exponentAt)) {
    if (c != '.') {
      decimal.digits.push_back(c);
    }
  }
  decimal.point = std::atoi(std::string(text.substr(exponentAt + 1)).c_str()) + 1;
  return decimal;
}

// The 16 most significant digits, rounded to nearest with halfway cases toward
// zero, trailing zeros removed.
Decimal SixteenDigits(double magnitude) {
  Decimal decimal = ExactDecimal(magnitude);
  const std::string rest = decimal.digits.substr(kConversionDigits);
  decimal.digits.resize(kConversionDigits);
  const bool beyondHalf =
      !rest.empty() &&
      (rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos));
  if (beyondHalf) {
    Increment(decimal);
  }
  StripTrailingZeros(decimal);
  return decimal;
}

// Keeps `precision` digits, rounding up when the first dropped digit is 5 or more.
void RoundToPrecision(Decimal& decimal, int precision) {
  if (static_cast<int>(decimal.digits.size()) <= precision) {
    return;
  }
  const char firstDropped = decimal.digits[precision];
  decimal.digits.resize(precision);
  if (firstDropped >= '5') {
    Increment(decimal);
  }
  StripTrailingZeros(decimal);
}

std::string FixedForm(const Decimal& decimal) {
  const int n = static_cast<int>(decimal.digits.size());
  const int p = decimal.point;
  if (p >= n) {
    return decimal.digits + std::string(p - n, '0');
  }
  if (p > 0) {
    return decimal.digits.substr(0, p) + "." + decimal.digits.substr(p);
  }
  return "." + std::string(-p, '0') + decimal.digits;
}

std::string ExponentForm(const Decimal& decimal, char letter) {
  std::string text(1, decimal.digits[0]);
  if (decimal.digits.size() > 1) {
    text += "." + decimal.digits.substr(1);
  }
  const int exponent = decimal.point - 1;
  text += letter;
  text += exponent < 0 ? '-' : '+';
  std::string magnitude = std::to_string(std::abs(exponent));
  if (magnitude.size() < 2) {
    magnitude.insert(magnitude.begin(), '0');
  }
  return text + magnitude;
}

std::string NonFiniteText(bool negative, bool infinite, bool invalidResult) {
  const char* text = infinite ? "1.#INF" : invalidResult ? "1.#IND" : "1.#NAN";
  return std::string(negative ? "-" : " ") + text;
}

std::string FormatFloating(double value, int precision, char exponentLetter) {
  const std::string sign = std::signbit(value) && value != 0 ? "-" : " ";
  if (value == 0) {
    return " 0";
  }
  Decimal decimal = SixteenDigits(std::fabs(value));
  RoundToPrecision(decimal, precision);
  const int exponent = decimal.point - static_cast<int>(decimal.digits.size());
  const bool fixed = std::abs(exponent) <= precision && decimal.point <= precision;
  return sign + (fixed ? FixedForm(decimal) : ExponentForm(decimal, exponentLetter));
}

}  // namespace

std::string FormatNumber(std::int16_t value) {
  const std::int32_t wide = value;
  return (wide < 0 ? "-" : " ") + std::to_string(wide < 0 ? -wide : wide);
}

std::string FormatNumber(float value) {
  if (!std::isfinite(value)) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    return NonFiniteText(std::signbit(value), std::isinf(value), bits == 0xFFC00000u);
  }
  return FormatFloating(value, kSinglePrecision, 'E');
}

std::string FormatNumber(double value) {
  if (!std::isfinite(value)) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return NonFiniteText(std::signbit(value), std::isinf(value), bits == 0xFFF8000000000000ull);
  }
  return FormatFloating(value, kDoublePrecision, 'D');
}

}  // namespace polyreg

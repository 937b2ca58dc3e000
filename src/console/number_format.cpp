#include "console/number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "portable/bit_cast.h"
#include "portable/float_chars.h"

namespace polyreg {
namespace {

constexpr int kSinglePrecision = 7;
constexpr int kDoublePrecision = 16;
constexpr int kConversionDigits = 16;

// A magnitude as digits D (no leading or trailing zeros) and the position p of
// the decimal point counted from D's left end: value = 0.D x 10^p.
struct Decimal {
  std::array<char, kConversionDigits> digits{};
  int count = 0;
  int point = 0;

  std::string_view Digits(int from = 0) const {
    return {digits.data() + from, static_cast<std::size_t>(count - from)};
  }
};

void StripTrailingZeros(Decimal& decimal) {
  while (decimal.count > 1 && decimal.digits[decimal.count - 1] == '0') {
    --decimal.count;
  }
}

// Adds one to the last digit, carrying left; all nines become 1 and a place higher.
void Increment(Decimal& decimal) {
  for (int i = decimal.count - 1; i >= 0; --i) {
    if (decimal.digits[i] != '9') {
      ++decimal.digits[i];
      return;
    }
    decimal.digits[i] = '0';
  }
  decimal.digits[0] = '1';
  ++decimal.point;
}

enum class Rounding { Down, Up, Undecided };

// Which way the digits beyond the 16th take the 16th: up past a half, down
// below it and at an exact half. A tail that was itself rounded and reads as a
// half may stand for a little less or a little more.
Rounding RoundingOf(std::string_view tail, bool tailIsExact) {
  if (tail.empty() || tail[0] < '5') {
    return Rounding::Down;
  }
  if (tail[0] > '5' || tail.find_first_not_of('0', 1) != std::string_view::npos) {
    return Rounding::Up;
  }
  return tailIsExact ? Rounding::Down : Rounding::Undecided;
}

// A positive finite double in scientific notation with `digits` significant
// digits, rounded to nearest ("d.ddd...e-XX"); enough digits make it exact.
template <std::size_t size>
std::string_view Scientific(double magnitude, int digits, std::array<char, size>& buffer) {
  const auto result = ToChars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                              std::chars_format::scientific, digits - 1);
  return {buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())};
}

// The 16 most significant digits of a scientific text, rounded to nearest with
// halfway cases toward zero, trailing zeros removed; nothing when the text is
// too short to tell.
std::optional<Decimal> SixteenDigitsOf(std::string_view text, bool exact) {
  const std::size_t exponentAt = text.find('e');
  const std::string_view mantissa = text.substr(0, exponentAt);  // "d.ddd..."
  const std::string_view tail = mantissa.substr(kConversionDigits + 1);
  const Rounding rounding = RoundingOf(tail, exact);
  if (rounding == Rounding::Undecided) {
    return std::nullopt;
  }
  Decimal decimal;
  decimal.digits[0] = mantissa[0];
  std::copy_n(mantissa.begin() + 2, kConversionDigits - 1, decimal.digits.begin() + 1);
  decimal.count = kConversionDigits;
  int exponent = 0;
  const std::string_view exponentText = text.substr(exponentAt + 1);
  const char* from = exponentText.data() + (exponentText[0] == '+' ? 1 : 0);
  std::from_chars(from, exponentText.data() + exponentText.size(), exponent);
  decimal.point = exponent + 1;
  if (rounding == Rounding::Up) {
    Increment(decimal);
  }
  StripTrailingZeros(decimal);
  return decimal;
}

// The 16 digits from 25 correctly rounded ones, which decide all but the
// magnitudes whose 17th to 25th digits read 500000000; those from the exact
// expansion (at most 767 significant digits).
Decimal SixteenDigits(double magnitude) {
  constexpr int kCheckDigits = 25;
  std::array<char, 40> shortText{};
  if (std::optional<Decimal> decimal =
          SixteenDigitsOf(Scientific(magnitude, kCheckDigits, shortText), false)) {
    return *decimal;
  }
  std::array<char, 800> exactText{};
  return *SixteenDigitsOf(Scientific(magnitude, 770, exactText), true);
}

// Keeps `precision` digits, rounding up when the first dropped digit is 5 or more.
void RoundToPrecision(Decimal& decimal, int precision) {
  if (decimal.count <= precision) {
    return;
  }
  const char firstDropped = decimal.digits[precision];
  decimal.count = precision;
  if (firstDropped >= '5') {
    Increment(decimal);
  }
  StripTrailingZeros(decimal);
}

void AppendFixedForm(std::string& text, const Decimal& decimal) {
  const int n = decimal.count;
  const int p = decimal.point;
  if (p >= n) {
    text += decimal.Digits();
    text.append(p - n, '0');
  } else if (p > 0) {
    text += decimal.Digits().substr(0, p);
    text += '.';
    text += decimal.Digits(p);
  } else {
    text += '.';
    text.append(-p, '0');
    text += decimal.Digits();
  }
}

void AppendExponentForm(std::string& text, const Decimal& decimal, char letter) {
  text += decimal.digits[0];
  if (decimal.count > 1) {
    text += '.';
    text += decimal.Digits(1);
  }
  const int exponent = decimal.point - 1;
  text += letter;
  text += exponent < 0 ? '-' : '+';
  const int magnitude = std::abs(exponent);
  if (magnitude < 10) {
    text += '0';
  }
  std::array<char, 4> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), magnitude);
  text.append(digits.data(), result.ptr);
}

std::string NonFiniteText(bool negative, bool infinite, bool invalidResult) {
  const char* text = infinite ? "1.#INF" : invalidResult ? "1.#IND" : "1.#NAN";
  return std::string(negative ? "-" : " ") + text;
}

std::string FormatFloating(double value, int precision, char exponentLetter) {
  if (value == 0) {
    return " 0";
  }
  Decimal decimal = SixteenDigits(std::fabs(value));
  RoundToPrecision(decimal, precision);
  std::string text(1, value < 0 ? '-' : ' ');
  text.reserve(24);
  const int exponent = decimal.point - decimal.count;
  if (std::abs(exponent) <= precision && decimal.point <= precision) {
    AppendFixedForm(text, decimal);
  } else {
    AppendExponentForm(text, decimal, exponentLetter);
  }
  return text;
}

}  // namespace

std::string FormatNumber(std::int16_t value) {
  const std::int32_t wide = value;
  std::array<char, 8> text{wide < 0 ? '-' : ' '};
  const auto result = std::to_chars(text.data() + 1, text.data() + text.size(), std::abs(wide));
  return {text.data(), result.ptr};
}

std::string FormatNumber(float value) {
  if (!std::isfinite(value)) {
    const auto bits = BitCast<std::uint32_t>(value);
    return NonFiniteText(std::signbit(value), std::isinf(value), bits == 0xFFC00000u);
  }
  return FormatFloating(value, kSinglePrecision, 'E');
}

std::string FormatNumber(double value) {
  if (!std::isfinite(value)) {
    const auto bits = BitCast<std::uint64_t>(value);
    return NonFiniteText(std::signbit(value), std::isinf(value), bits == 0xFFF8000000000000ull);
  }
  return FormatFloating(value, kDoublePrecision, 'D');
}

}  // namespace polyreg

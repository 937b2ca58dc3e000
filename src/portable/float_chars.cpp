#include "portable/float_chars.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace polyreg {

#if defined(__cpp_lib_to_chars)
std::to_chars_result ToChars(char* first, char* last, double value) {
  return std::to_chars(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format,
                             int precision) {
  return std::to_chars(first, last, value, format, precision);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}
#else
std::to_chars_result ToChars(char* first, char* last, double value) {
  return printf_chars::ToChars(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format,
                             int precision) {
  return printf_chars::ToChars(first, last, value, format, precision);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  return printf_chars::FromChars(first, last, value);
}
#endif

namespace printf_chars {
namespace {

// Written by hand over printf and strtod: no Debian library gives
// std::to_chars' exact choice of form (double-conversion and {fmt} have
// forms of their own), and the C library's conversions are exact.

// The text into [first, last), or value_too_large with nothing written.
std::to_chars_result Put(char* first, char* last, const std::string& text) {
  if (static_cast<std::size_t>(last - first) < text.size()) {
    return {last, std::errc::value_too_large};
  }
  return {std::copy(text.begin(), text.end(), first), std::errc()};
}

std::string Printed(const char* format, int precision, double value) {
  const int size = std::snprintf(nullptr, 0, format, precision, value);
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, precision, value);
  text.pop_back();
  return text;
}

double Read(const std::string& text) {
  return std::strtod(text.c_str(), nullptr);
}

// A positive finite double as its significant digits and the power of ten of
// the first: value ~ 0.d1d2d3... * 10^(point).
struct Digits {
  std::string digits;  // no leading or trailing zeros
  int point = 0;
};

// The digits of a "d.ddde±XX" text.
Digits DigitsOf(const std::string& scientific) {
  const std::size_t e = scientific.find('e');
  Digits result;
  for (std::size_t i = 0; i < e; ++i) {
    if (scientific[i] != '.') {
      result.digits += scientific[i];
    }
  }
  result.point = std::atoi(scientific.c_str() + e + 1) + 1;
  result.digits.erase(result.digits.find_last_not_of('0') + 1);
  return result;
}

std::string TextOf(const Digits& digits) {
  return "0." + digits.digits + "e" + std::to_string(digits.point);
}

// The `count`-digit decimal next to `digits` (of that many digits) upwards or
// downwards; nothing when the step changes the number of digits (that
// neighbour has fewer digits, and was tried before).
bool Step(Digits& digits, std::size_t count, bool up) {
  digits.digits.resize(count, '0');
  std::size_t i = count;
  while (i > 0) {
    char& d = digits.digits[--i];
    if (up ? d != '9' : d != '0') {
      d = static_cast<char>(d + (up ? 1 : -1));
      break;
    }
    d = up ? '0' : '9';
    if (i == 0) {
      return false;
    }
  }
  if (digits.digits[0] == '0') {
    return false;
  }
  digits.digits.erase(digits.digits.find_last_not_of('0') + 1);
  return true;
}

// The fewest digits that read back as `magnitude`, the nearest such decimal:
// printf's rounding to n digits gives the nearest n-digit decimal, and where
// that misses (the gap below a power of two is half the one above) the
// neighbour on the other side may still read back.
Digits Shortest(double magnitude) {
  for (int count = 1; count <= 17; ++count) {
    const std::string nearest = Printed("%.*e", count - 1, magnitude);
    Digits digits = DigitsOf(nearest);
    const double read = Read(nearest);
    if (read == magnitude) {
      return digits;
    }
    if (Step(digits, static_cast<std::size_t>(count), read < magnitude) &&
        Read(TextOf(digits)) == magnitude) {
      return digits;
    }
  }
  return DigitsOf(Printed("%.*e", 16, magnitude));  // 17 digits always read back
}

std::string ScientificForm(const Digits& digits) {
  std::string text(1, digits.digits[0]);
  if (digits.digits.size() > 1) {
    text += '.';
    text.append(digits.digits, 1);
  }
  const int exponent = digits.point - 1;
  const int size = std::abs(exponent);
  text += exponent < 0 ? "e-" : "e+";
  if (size < 10) {
    text += '0';
  }
  return text + std::to_string(size);
}

// A whole number's digits are its exact ones, as printf's %.0f writes them.
std::string FixedForm(const Digits& digits, double magnitude) {
  const int count = static_cast<int>(digits.digits.size());
  if (digits.point >= count) {
    return Printed("%.*f", 0, magnitude);
  }
  if (digits.point > 0) {
    return digits.digits.substr(0, static_cast<std::size_t>(digits.point)) + "." +
           digits.digits.substr(static_cast<std::size_t>(digits.point));
  }
  return "0." + std::string(static_cast<std::size_t>(-digits.point), '0') + digits.digits;
}

std::string NonFinite(double value) {
  return std::string(std::signbit(value) ? "-" : "") + (std::isnan(value) ? "nan" : "inf");
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Whether [at, last) starts with `word`, in any case.
bool StartsWith(const char* at, const char* last, std::string_view word) {
  if (static_cast<std::size_t>(last - at) < word.size()) {
    return false;
  }
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = at[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != word[i]) {
      return false;
    }
  }
  return true;
}

// Past the digits at `at`.
const char* SkipDigits(const char* at, const char* last) {
  while (at != last && IsDigit(*at)) {
    ++at;
  }
  return at;
}

// The end of a decimal at `at` ("12", "1.5", ".5", "1e-3"), or `at` for none.
const char* DecimalEnd(const char* at, const char* last) {
  const char* end = SkipDigits(at, last);
  bool digits = end != at;
  if (end != last && *end == '.') {
    const char* fraction = end + 1;
    end = SkipDigits(fraction, last);
    digits = digits || end != fraction;
  }
  if (!digits) {
    return at;
  }
  if (end != last && (*end == 'e' || *end == 'E')) {
    const char* exponent = end + 1;
    if (exponent != last && (*exponent == '+' || *exponent == '-')) {
      ++exponent;
    }
    const char* exponentEnd = SkipDigits(exponent, last);
    if (exponentEnd != exponent) {
      end = exponentEnd;
    }
  }
  return end;
}

// The end of "inf", "infinity", "nan" or "nan(chars)" at `at`, or `at`.
const char* SpecialEnd(const char* at, const char* last) {
  if (StartsWith(at, last, "inf")) {
    return at + (StartsWith(at, last, "infinity") ? 8 : 3);
  }
  if (!StartsWith(at, last, "nan")) {
    return at;
  }
  const char* end = at + 3;
  if (end != last && *end == '(') {
    const char* close = end + 1;
    while (close != last && (IsDigit(*close) || *close == '_' || (*close >= 'a' && *close <= 'z') ||
                             (*close >= 'A' && *close <= 'Z'))) {
      ++close;
    }
    if (close != last && *close == ')') {
      end = close + 1;
    }
  }
  return end;
}

bool HasNonZeroDigit(const char* first, const char* last) {
  for (const char* at = first; at != last && *at != 'e' && *at != 'E'; ++at) {
    if (*at >= '1' && *at <= '9') {
      return true;
    }
  }
  return false;
}

}  // namespace

std::to_chars_result ToChars(char* first, char* last, double value) {
  if (!std::isfinite(value)) {
    return Put(first, last, NonFinite(value));
  }
  if (value == 0) {
    return Put(first, last, std::signbit(value) ? "-0" : "0");
  }
  const double magnitude = std::fabs(value);
  const Digits digits = Shortest(magnitude);
  const std::string scientific = ScientificForm(digits);
  const std::string fixed = FixedForm(digits, magnitude);
  const std::string sign = value < 0 ? "-" : "";
  return Put(first, last, sign + (fixed.size() <= scientific.size() ? fixed : scientific));
}

std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format,
                             int precision) {
  if (!std::isfinite(value)) {
    return Put(first, last, NonFinite(value));
  }
  const char* conversion = format == std::chars_format::fixed        ? "%.*f"
                           : format == std::chars_format::scientific ? "%.*e"
                                                                     : "%.*g";
  return Put(first, last, Printed(conversion, precision < 0 ? 6 : precision, value));
}

std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  const char* at = first;
  const bool negative = at != last && *at == '-';
  if (negative) {
    ++at;
  }
  const char* end = DecimalEnd(at, last);
  const bool special = end == at;
  if (special) {
    end = SpecialEnd(at, last);
    if (end == at) {
      return {first, std::errc::invalid_argument};
    }
  }
  const std::string text(first, end);
  errno = 0;
  const double read = std::strtod(text.c_str(), nullptr);
  if (!special && (std::isinf(read) || (read == 0 && HasNonZeroDigit(at, end)))) {
    return {end, std::errc::result_out_of_range};
  }
  value = read;
  return {end, std::errc()};
}

}  // namespace printf_chars
}  // namespace polyreg

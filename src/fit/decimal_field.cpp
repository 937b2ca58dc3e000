#include "fit/decimal_field.h"

#include <charconv>
#include <cstdio>

namespace polyreg {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

// By hand rather than strtod or from_chars: those give the nearest double, and
// the fit needs the digits and the power of ten exactly as written, at a
// speed no general decimal library reaches (a few nanoseconds a field).
FieldScan ScanDecimal(std::string_view field, char mark, DecimalNumber& number) {
  const char* p = field.data();
  const char* const end = p + field.size();
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  const char* start = p;
  while (p < end && IsDigit(*p)) {
    ++p;
  }
  const std::string_view integer(start, static_cast<std::size_t>(p - start));
  std::string_view fraction;
  if (p < end && *p == mark) {
    start = ++p;
    while (p < end && IsDigit(*p)) {
      ++p;
    }
    fraction = {start, static_cast<std::size_t>(p - start)};
  }
  if (integer.empty() && fraction.empty()) {
    return FieldScan::NotNumber;
  }
  long exponent = 0;
  bool hugeExponent = false;
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool negativeExponent = false;
    if (p < end && (*p == '+' || *p == '-')) {
      negativeExponent = *p == '-';
      ++p;
    }
    start = p;
    while (p < end && IsDigit(*p)) {
      hugeExponent = hugeExponent || exponent > 100'000'000;
      exponent = hugeExponent ? exponent : exponent * 10 + (*p - '0');
      ++p;
    }
    if (p == start) {
      return FieldScan::NotNumber;
    }
    exponent = negativeExponent ? -exponent : exponent;
  }
  if (p != end) {
    return FieldScan::NotNumber;
  }
  // The power of ten of the leading nonzero digit.
  const std::size_t first = integer.find_first_not_of('0');
  const long fractionDigits = static_cast<long>(fraction.size());
  long leading = 0;
  bool zero = false;
  if (first != std::string_view::npos) {
    leading = static_cast<long>(integer.size() - first - 1);
  } else if (const std::size_t inFraction = fraction.find_first_not_of('0');
             inFraction != std::string_view::npos) {
    leading = -static_cast<long>(inFraction) - 1;
  } else {
    zero = true;
  }
  if (!zero && (hugeExponent || exponent + leading > kMostDecimalExponent ||
                exponent + leading < -kMostDecimalExponent)) {
    return FieldScan::OutOfRange;
  }
  number.negative = negative;
  number.integer = integer;
  number.fraction = fraction;
  number.exponent = zero ? 0 : static_cast<int>(exponent - fractionDigits);
  return FieldScan::Number;
}

bool LooksNumeric(std::string_view field, char mark) {
  std::size_t i = 0;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
    ++i;
  }
  if (i < field.size() && IsDigit(field[i])) {
    return true;
  }
  return i + 1 < field.size() && field[i] == mark && IsDigit(field[i + 1]);
}

double NearestDouble(const DecimalNumber& number) {
  std::string text = number.negative ? "-" : "";
  text += number.integer;
  text += number.fraction;
  text += 'e';
  text += std::to_string(number.exponent);
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The length of the valid UTF-8 sequence at text[i] of a printable character
// (not a C1 control), or 0.
static std::size_t PrintableSequence(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  const std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                             : lead >= 0xE0                 ? 3
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                                                            : 0;
  if (length == 0 || length > 4 || i + length > text.size()) {
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      return 0;
    }
  }
  if (lead == 0xC2 && byte(i + 1) < 0xA0) {
    return 0;  // U+0080 .. U+009F
  }
  return length;
}

std::string Escaped(std::string_view text, std::size_t most) {
  std::string shown;
  for (std::size_t i = 0; i < text.size();) {
    if (shown.size() >= most) {
      shown += "...";
      break;
    }
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      shown += text[i++];
      continue;
    }
    if (const std::size_t length = byte >= 0x80 ? PrintableSequence(text, i) : 0) {
      shown.append(text.substr(i, length));
      i += length;
      continue;
    }
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\x%02x", byte);
    shown += escape;
    ++i;
  }
  return shown;
}

}  // namespace polyreg

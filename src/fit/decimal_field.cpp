/*
 * Splits a field of text into its sign, its digits and a power of ten, without rounding.
 * ScanDecimal does the exact reading and leaves `number` as it was when it refuses a field;
 * NearestDouble turns an accepted number into a double, and LooksNumeric judges a field by its
 * first characters alone. The digits are views into the field, so its text must outlive the
 * DecimalNumber.
 */
#include "fit/decimal_field.h"

#include <charconv>

#include "platform/printable_text.h"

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
      // Tested before the multiplication: exponent stops growing at 1'000'000'009 at most, which a
      // 32-bit long holds, while the remaining digits are still checked.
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
  // In 12.50e3 the leading digit stands at 10^1, so the magnitude is 3 + 1 = 4; in 0.0042 two
  // zeros precede the 4, giving -3.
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
  // The digits are later read as one whole number, hence the subtraction: 12.50e3 becomes 1250
  // with exponent 1. A zero takes exponent 0 however large the one written, so 0e999999999 is
  // accepted.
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
  // The digits go in without a mark, as 1250e1 for 12.50e3, so a decimal comma needs no care here.
  // A plus sign is left out because from_chars does not accept one.
  std::string text = number.negative ? "-" : "";
  text += number.integer;
  text += number.fraction;
  text += 'e';
  text += std::to_string(number.exponent);
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::string Escaped(std::string_view text, std::size_t most) {
  return PrintableText(text, most);
}

}  // namespace polyreg

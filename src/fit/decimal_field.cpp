#include "fit/decimal_field.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>

#include "platform/printable_text.h"
#include "portable/float_chars.h"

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
  const char* const integerStart = p;
  while (p < end && IsDigit(*p)) {
    ++p;
  }
  const char* const integerEnd = p;
  const char* fractionStart = p;
  if (p < end && *p == mark) {
    fractionStart = ++p;
    while (p < end && IsDigit(*p)) {
      ++p;
    }
  }
  const char* const fractionEnd = p;
  if (integerEnd == integerStart && fractionEnd == fractionStart) {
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
    const char* const start = p;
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
  // Normalised: the zeros before the first significant digit and after the
  // last one are left out, the trailing ones counted into the exponent. The
  // loops stop at once on most numbers (they end in a nonzero digit).
  const char* integerFirst = integerStart;
  while (integerFirst < integerEnd && *integerFirst == '0') {
    ++integerFirst;
  }
  const char* fractionLast = fractionEnd;  // past the last nonzero digit
  while (fractionLast > fractionStart && fractionLast[-1] == '0') {
    --fractionLast;
  }
  const char* integerLast = integerEnd;
  const char* fractionFirst = fractionStart;
  if (fractionLast == fractionStart) {
    while (integerLast > integerFirst && integerLast[-1] == '0') {
      --integerLast;
    }
  } else if (integerFirst == integerEnd) {
    while (*fractionFirst == '0') {
      ++fractionFirst;  // stops at a nonzero digit before fractionLast
    }
  }
  const auto view = [](const char* from, const char* to) {
    return std::string_view(from, static_cast<std::size_t>(to - from));
  };
  const std::string_view integerDigits = view(integerFirst, integerLast);
  const std::string_view fractionDigits = view(fractionFirst, fractionLast);
  // The power of ten of the last digit kept.
  const long scale = exponent + (integerEnd - integerLast) - (fractionLast - fractionStart);
  const std::size_t digits = integerDigits.size() + fractionDigits.size();
  if (digits == 0) {
    number = {false, "0", {}, 0};
    return FieldScan::Number;
  }
  // The power of ten of the leading digit; 10^308 itself is the largest taken.
  const long leading = scale + static_cast<long>(digits) - 1;
  const bool exactlyTheLargest =
      leading == kMostDecimalExponent && digits == 1 &&
      (integerDigits.empty() ? fractionDigits : integerDigits).front() == '1';
  if (hugeExponent || leading < -kMostDecimalExponent ||
      (leading >= kMostDecimalExponent && !exactlyTheLargest)) {
    return FieldScan::OutOfRange;
  }
  number.negative = negative;
  number.integer = integerDigits;
  number.fraction = fractionDigits;
  number.exponent = static_cast<int>(scale);
  return digits > static_cast<std::size_t>(kMostSignificantDigits) ? FieldScan::TooManyDigits
                                                                   : FieldScan::Number;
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
  const std::from_chars_result result = FromChars(text.data(), text.data() + text.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone: beyond the range it is the infinity
    // or the zero of the number's side of it.
    const long leading =
        number.exponent + static_cast<long>(number.integer.size() + number.fraction.size());
    value = leading > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    value = number.negative ? -value : value;
  }
  return value;
}

mpq_class ExactValue(const DecimalNumber& number) {
  const std::string digits = SignificantDigits(number);
  if (digits.empty()) {
    return 0;
  }
  mpz_class value(digits, 10);
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(std::abs(number.exponent)));
  mpq_class exact = number.exponent >= 0 ? mpq_class(value * power) : mpq_class(value, power);
  exact.canonicalize();
  return number.negative ? mpq_class(-exact) : exact;
}

std::string Escaped(std::string_view text, std::size_t most) {
  return PrintableText(text, most);
}

}  // namespace polyreg

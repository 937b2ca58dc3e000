#include "keyboard/field_parser.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <limits>

#include "console/termination.h"
#include "portable/float_chars.h"

// A line is read from left to right, one field per target, and each field is
// converted to its target's type as soon as it has been read: the first problem
// met decides how the line is rejected, so "1E999, abc" is "Overflow" while
// "abc, 1E999" is "Redo from start" alone.

namespace polyreg {
namespace {

// Only the blank (code 32) separates; a tab or any other byte is an ordinary
// character.
constexpr char kBlank = ' ';

// Significant digits of a decimal number that take part in its value.
constexpr int kSignificantDigits = 18;

// Exponents are read up to this size only; any larger one already puts every
// mantissa far outside the double range (and keeps the arithmetic in range).
constexpr std::int64_t kExponentCap = 100000;

class Scanner {
 public:
  explicit Scanner(std::string_view line) : line_(line) {}

  bool AtEnd() const {
    return position_ >= line_.size();
  }

  // The next byte, 0 at the end (a line never holds code 0).
  char Peek() const {
    return AtEnd() ? '\0' : line_[position_];
  }

  // The next byte in upper case (ASCII letters only).
  char PeekUpper() const {
    const char c = Peek();
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }

  void Advance() {
    ++position_;
  }

  void SkipBlanks() {
    while (Peek() == kBlank) {
      Advance();
    }
  }

  // Takes c when it comes next.
  bool Take(char c) {
    if (Peek() != c) {
      return false;
    }
    Advance();
    return true;
  }

 private:
  std::string_view line_;
  std::size_t position_ = 0;
};

// The value of one field, or the conversion error it gives.
struct FieldValue {
  double value = 0;
  std::int16_t error = 0;
};

FieldValue Failure(std::int16_t error) {
  return {0, error};
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return 99;
}

bool InRange(double value, double low, double high) {
  return value >= low && value <= high;
}

// The suffix characters; "!" and "#" are always accepted. "%" and "&" ask for a
// number without point and exponent whose value fits a 16-bit or 32-bit integer.
bool IsSuffix(char c) {
  return c == '!' || c == '#' || c == '%' || c == '&';
}

bool SuffixAccepted(char suffix, bool integral, double value) {
  if (suffix == '%') {
    return integral && InRange(value, -32768, 32767);
  }
  if (suffix == '&') {
    return integral && InRange(value, -2147483648.0, 2147483647.0);
  }
  return true;
}

// "&H", "&O" or "&" followed by digits: no blanks inside, a sign right after the
// prefix negates. Up to 16 bits the digits are a signed 16-bit number, up to 32
// bits a signed 32-bit one; the negation wraps around in that width, so "&H-8000"
// is -32768 and stays a 16-bit number, like every number of up to four hex digits.
// Digits worth more than 32 bits are the conversion error "Overflow": nothing the
// digits say is dropped silently.
FieldValue ReadRadixNumber(Scanner& scanner) {
  scanner.Advance();  // the "&"
  int base = 8;
  if (scanner.PeekUpper() == 'H') {
    base = 16;
    scanner.Advance();
  } else if (scanner.PeekUpper() == 'O') {
    scanner.Advance();
  }
  const bool negative = scanner.Take('-');
  if (!negative) {
    scanner.Take('+');
  }
  std::uint64_t digits = 0;
  bool tooWide = false;
  for (int digit = DigitValue(scanner.PeekUpper()); digit < base;
       digit = DigitValue(scanner.PeekUpper())) {
    scanner.Advance();
    digits = digits * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    tooWide = tooWide || digits > 0xFFFFFFFFu;
    digits &= 0xFFFFFFFFu;  // only the flag matters once too wide
  }
  if (tooWide) {
    return Failure(kOverflow);
  }
  const bool sixteenBits = digits <= 0xFFFFu;
  const std::uint64_t modulus = sixteenBits ? 0x10000u : 0x100000000u;
  if (negative) {
    digits = (modulus - digits) % modulus;
  }
  const auto wide = static_cast<std::int64_t>(digits);
  const std::int64_t value =
      digits >= modulus / 2 ? wide - static_cast<std::int64_t>(modulus) : wide;
  const double number = static_cast<double>(value);
  if (IsSuffix(scanner.Peek())) {
    const char suffix = scanner.Peek();
    scanner.Advance();
    if (!sixteenBits && !SuffixAccepted(suffix, true, number)) {
      return Failure(kTypeMismatch);
    }
  }
  return {number, 0};
}

// The mantissa digits of a decimal number: value = digits x 10^scale.
struct Mantissa {
  std::uint64_t digits = 0;
  int count = 0;  // significant digits kept, at most 18
  std::int64_t scale = 0;
};

void AddDigit(Mantissa& mantissa, int digit, bool afterPoint) {
  if (mantissa.count == 0 && digit == 0) {
    // A leading zero only moves the point.
    mantissa.scale -= afterPoint ? 1 : 0;
  } else if (mantissa.count < kSignificantDigits) {
    mantissa.digits = mantissa.digits * 10 + static_cast<unsigned>(digit);
    ++mantissa.count;
    mantissa.scale -= afterPoint ? 1 : 0;
  } else {
    // Counts as a zero: before the point it still makes the number ten times larger.
    mantissa.scale += afterPoint ? 0 : 1;
  }
}

// digits x 10^exponent rounded once to the nearest double, ties to even. The 18
// digits fit a 64-bit mantissa exactly; the scaling by the power of ten is not
// done in floating point (which would round at every step) but left to
// from_chars, which rounds the exact decimal value correctly and ignores the
// locale. Magnitudes from the largest finite double up are "Overflow"; those
// too small for a double become the nearest subnormal or a zero of their sign.
FieldValue DecimalValue(const Mantissa& mantissa, std::int64_t exponent, bool negative) {
  if (mantissa.digits == 0) {
    return {0.0, 0};  // +0 whatever the sign
  }
  const std::int64_t magnitude = exponent + mantissa.count - 1;  // 10^magnitude <= value
  double value = 0;
  if (magnitude > 400) {
    return Failure(kOverflow);
  }
  if (magnitude >= -400) {
    // At most 18 digits, "e" and an exponent of at most 7 characters.
    std::array<char, 32> text{};
    char* end = std::to_chars(text.data(), text.data() + 20, mantissa.digits).ptr;
    *end = 'e';
    end = std::to_chars(end + 1, text.data() + text.size(), exponent).ptr;
    const auto [ptr, ec] = FromChars(text.data(), end, value);
    assert(ptr == end);
    if (ec == std::errc::result_out_of_range) {
      if (magnitude > 0) {
        return Failure(kOverflow);
      }
      value = 0;
    }
  }
  if (value >= std::numeric_limits<double>::max()) {
    return Failure(kOverflow);
  }
  return {negative ? -value : value, 0};
}

// An optional sign, digits with at most one point, an optional exponent ("E" or
// "D", sign, digits) and an optional suffix; blanks anywhere inside are ignored.
// The value is formed when the number ends, before its suffix is judged, so
// "1E999%" is "Overflow".
FieldValue ReadDecimalNumber(Scanner& scanner) {
  const bool negative = scanner.Take('-');
  if (!negative) {
    scanner.Take('+');
  }
  Mantissa mantissa;
  bool point = false;
  for (scanner.SkipBlanks();; scanner.SkipBlanks()) {
    const int digit = DigitValue(scanner.Peek());
    if (digit < 10) {
      AddDigit(mantissa, digit, point);
    } else if (scanner.Peek() == '.' && !point) {
      point = true;
    } else {
      break;
    }
    scanner.Advance();
  }
  bool exponentMark = false;
  std::int64_t exponent = 0;
  if (scanner.PeekUpper() == 'E' || scanner.PeekUpper() == 'D') {
    exponentMark = true;
    scanner.Advance();
    scanner.SkipBlanks();
    const bool negativeExponent = scanner.Take('-');
    if (!negativeExponent) {
      scanner.Take('+');
    }
    for (scanner.SkipBlanks(); DigitValue(scanner.Peek()) < 10; scanner.SkipBlanks()) {
      exponent = std::min(exponent * 10 + DigitValue(scanner.Peek()), kExponentCap);
      scanner.Advance();
    }
    exponent = negativeExponent ? -exponent : exponent;
  }
  const FieldValue field = DecimalValue(mantissa, exponent + mantissa.scale, negative);
  if (field.error != 0) {
    return field;
  }
  if (IsSuffix(scanner.Peek())) {
    const char suffix = scanner.Peek();
    scanner.Advance();
    if (!SuffixAccepted(suffix, !point && !exponentMark, field.value)) {
      return Failure(kTypeMismatch);
    }
  }
  return field;
}

FieldValue ReadField(Scanner& scanner) {
  return scanner.Peek() == '&' ? ReadRadixNumber(scanner) : ReadDecimalNumber(scanner);
}

// The field's value in its target's type, or "Overflow". An integer target takes
// the value rounded to the nearest integer, ties to even; whole numbers in range
// (decimal or hexadecimal/octal of up to 16 bits) are thereby taken exactly.
struct Conversion {
  PendingValue value;
  std::int16_t error = 0;
};

Conversion ConvertToTarget(double value, InputTargetType type) {
  switch (type) {
    case InputTargetType::Double:
      return {value};
    case InputTargetType::Single: {
      const float single = static_cast<float>(value);
      if (std::isinf(single)) {
        return {PendingValue{}, kOverflow};
      }
      return {single};
    }
    case InputTargetType::Integer: {
      const double rounded = std::nearbyint(value);  // the default mode: nearest, ties to even
      if (!InRange(rounded, -32768, 32767)) {
        return {PendingValue{}, kOverflow};
      }
      return {static_cast<std::int16_t>(rounded)};
    }
  }
  assert(false && "unknown input target type");
  return {PendingValue{}, kOverflow};
}

ParsedLine Rejected(std::int16_t conversionError) {
  return {false, {}, conversionError};
}

}  // namespace

ParsedLine ParseInputLine(std::string_view line, std::span<const InputTargetType> types) {
  assert(!types.empty() && "an input statement has at least one target");
  Scanner scanner(line);
  ParsedLine parsed;
  for (std::size_t index = 0; index < types.size(); ++index) {
    scanner.SkipBlanks();
    const FieldValue field = ReadField(scanner);
    if (field.error != 0) {
      return Rejected(field.error);
    }
    const Conversion conversion = ConvertToTarget(field.value, types[index]);
    if (conversion.error != 0) {
      return Rejected(conversion.error);
    }
    parsed.values.push_back(conversion.value);
    scanner.SkipBlanks();
    const bool last = index + 1 == types.size();
    if (last ? !scanner.AtEnd() : !scanner.Take(',')) {
      return Rejected(0);
    }
  }
  parsed.accepted = true;
  return parsed;
}

}  // namespace polyreg

// One field of a data file as the exact decimal it writes.
#pragma once

#include <gmpxx.h>

#include <string>
#include <string_view>

#include "exact/exact_moments.h"

namespace polyreg {

enum class FieldScan { Number, NotNumber, OutOfRange, TooManyDigits };

// A nonzero magnitude this program takes lies in 10^-308 .. 10^308, both
// included: every such number has a finite, nonzero nearest double.
inline constexpr int kMostDecimalExponent = 308;

// The significant digits a number may carry (from its first nonzero digit to
// its last): three times a double's 17, more than any measurement has, and a
// bound on the exact work every digit adds to the sums and to the solve.
inline constexpr int kMostSignificantDigits = 50;

// Reads `field` (no blanks around it) as [+-]digits[MARK digits][(e|E)[+-]digits],
// MARK the decimal mark ('.' or ','), with at least one digit before the
// exponent. `number` then views the field's significant digits, normalised:
// no leading zeros and no trailing ones (they move into the exponent), so
// that "1" and ten million zeros with "e-10000000" is the digit 1, read at
// once; zero is "0" with exponent 0 and no sign. OutOfRange for a nonzero
// magnitude outside 10^-308 .. 10^308; TooManyDigits for more than
// kMostSignificantDigits significant digits (`number` views them still).
FieldScan ScanDecimal(std::string_view field, char mark, DecimalNumber& number);

// Whether a field starts as a number does (a sign, then a digit or the mark and
// a digit): a field that does but does not read as one is a mistyped number,
// never a column's name.
bool LooksNumeric(std::string_view field, char mark);

// The double nearest the number (ties to even): correctly rounded, so
// +-infinity beyond the largest double and +-0 below the least one, as IEEE
// rounding to nearest has them (no number ScanDecimal takes is either).
double NearestDouble(const DecimalNumber& number);

// The exact value of the number.
mpq_class ExactValue(const DecimalNumber& number);

// The text fit for a message on a terminal: PrintableText (control
// characters and bytes that are not UTF-8 shown as \xNN escapes), cut after
// `most` bytes with "..." after it.
std::string Escaped(std::string_view text, std::size_t most = 40);

}  // namespace polyreg

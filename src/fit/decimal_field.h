// One field of a data file as the exact decimal it writes.
#pragma once

#include <string>
#include <string_view>

#include "exact/exact_moments.h"

namespace polyreg {

enum class FieldScan { Number, NotNumber, OutOfRange };

// The largest power of ten of a nonzero number this program takes.
inline constexpr int kMostDecimalExponent = 308;

// Reads `field` (no blanks around it) as [+-]digits[MARK digits][(e|E)[+-]digits],
// MARK the decimal mark ('.' or ','), with at least one digit before the
// exponent; `number` then views the field's digits. OutOfRange for a nonzero
// magnitude outside 10^-308 .. 10^309.
FieldScan ScanDecimal(std::string_view field, char mark, DecimalNumber& number);

// Whether a field starts as a number does (a sign, then a digit or the mark and
// a digit): a field that does but does not read as one is a mistyped number,
// never a column's name.
bool LooksNumeric(std::string_view field, char mark);

// The double nearest the number (ties to even).
double NearestDouble(const DecimalNumber& number);

// The text fit for a message on a terminal: PrintableText (control
// characters and bytes that are not UTF-8 shown as \xNN escapes), cut after
// `most` bytes with "..." after it.
std::string Escaped(std::string_view text, std::size_t most = 40);

}  // namespace polyreg

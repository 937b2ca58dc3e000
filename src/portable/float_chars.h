// Doubles to text and back as std::to_chars and std::from_chars do: the
// standard functions where the library has them, and where it does not (the
// libc++ of Debian's emscripten has them for integers only) the same digits
// from the C library's printf and strtod, which are exact and correctly
// rounded in glibc and musl alike. Both ways give the same text for every
// double, so the screens and the files read the same in every build.
#pragma once

#include <charconv>
#include <version>

namespace polyreg {

// The shortest text that reads back as `value` (std::to_chars(first, last,
// value)): fixed or scientific, whichever is shorter (fixed on a tie), the
// digits of a whole number in fixed form exact ("1152921504606846976").
std::to_chars_result ToChars(char* first, char* last, double value);

// `value` in `format` with `precision` digits (std::to_chars with a format
// and a precision): as printf's %.*f, %.*e and %.*g.
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format,
                             int precision);

// The double nearest the decimal text at `first` (std::from_chars(first, last,
// value), general format): an optional '-', digits with an optional point and
// exponent, or inf, infinity, nan. A value beyond the doubles' range, or one
// too small that is not 0, is result_out_of_range and leaves `value` as it was.
std::from_chars_result FromChars(const char* first, const char* last, double& value);

// The same through the C library, whatever the standard library has: what
// the functions above use where std::to_chars and std::from_chars lack
// doubles, here so that the tests can hold it to the standard ones.
namespace printf_chars {
std::to_chars_result ToChars(char* first, char* last, double value);
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format,
                             int precision);
std::from_chars_result FromChars(const char* first, const char* last, double& value);
}  // namespace printf_chars

}  // namespace polyreg

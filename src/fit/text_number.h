// The numbers of `polyreg fit`'s text: the shortest decimal that reads back
// as the double (every digit the double holds), or with --digits N that
// double rounded to N significant digits and written as briefly (trailing
// zeros dropped, an exponent where the shortest form has one). JSON and CSV
// always keep every digit.
#pragma once

#include <optional>
#include <string>

namespace polyreg {

inline constexpr int kMostDigits = 17;

// digits 0: every digit; 1 .. 17: that many significant digits at most.
std::string TextNumber(double value, int digits);

// The same, or `none` for a value that does not exist; a value beyond the
// doubles is inf or -inf, as the CSV and the JSON's "non_finite" say.
std::string TextNumber(const std::optional<double>& value, int digits, const std::string& none);

}  // namespace polyreg

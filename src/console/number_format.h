// The screen text of a number: a sign position (blank or "-"), then the digits
// in fixed form or, when they need too many positions, in exponent form ("E"
// for singles, "D" for doubles). No leading or trailing zeros.
#pragma once

#include <cstdint>
#include <string>

namespace polyreg {

std::string FormatNumber(std::int16_t value);
std::string FormatNumber(float value);
std::string FormatNumber(double value);

}  // namespace polyreg

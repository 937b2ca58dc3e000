#include "fit/text_number.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "portable/float_chars.h"
#include "report/report_json.h"

namespace polyreg {

std::string TextNumber(double value, int digits) {
  if (digits <= 0 || digits >= kMostDigits || !std::isfinite(value)) {
    return ShortestDecimal(value);
  }
  // Rounded once, to nearest, in decimal (to_chars is exact and ignores the
  // locale), then read back and written as the shortest decimal of that.
  char buffer[64];
  const auto written =
      ToChars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, digits - 1);
  double rounded = value;
  if (FromChars(buffer, written.ptr, rounded).ec == std::errc()) {
    return ShortestDecimal(rounded);
  }
  // Rounded beyond the largest double (1.8e+308): the decimal itself, its
  // trailing zeros dropped.
  std::string text(buffer, written.ptr);
  const std::size_t e = text.find('e');
  std::size_t last = text.find_last_not_of('0', e - 1);
  if (text[last] == '.') {
    --last;
  }
  return text.erase(last + 1, e - last - 1);
}

std::string TextNumber(const std::optional<double>& value, int digits, const std::string& none) {
  return value ? TextNumber(*value, digits) : none;
}

}  // namespace polyreg

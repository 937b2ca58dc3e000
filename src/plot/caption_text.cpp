#include "plot/caption_text.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "plot/nice_ticks.h"
#include "plot/plot_scene.h"
#include "portable/float_chars.h"

namespace polyreg {
namespace {

constexpr std::string_view kMinus = "\u2212";
constexpr std::string_view kSeparator = " \u00b7 ";

std::string WithMinusSign(std::string_view text) {
  std::string result;
  for (const char c : text) {
    if (c == '-') {
      result += kMinus;
    } else {
      result += c;
    }
  }
  return result;
}

std::string Fixed(double value, int decimals) {
  char buffer[64];
  const auto end =
      ToChars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals).ptr;
  return WithMinusSign(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

}  // namespace

std::string SignificantText(double value, int digits) {
  if (!std::isfinite(value)) {
    return std::isnan(value) ? "n/a" : WithMinusSign(value < 0 ? "-\u221e" : "\u221e");
  }
  char buffer[64];
  const auto end =
      ToChars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits).ptr;
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const std::size_t e = text.find('e');
  if (e == std::string_view::npos) {
    return WithMinusSign(text);
  }
  int power = 0;
  const std::string_view exponent = text.substr(e + (text[e + 1] == '+' ? 2 : 1));
  std::from_chars(exponent.data(), exponent.data() + exponent.size(), power);
  return WithMinusSign(text.substr(0, e)) + PowerOfTenText(power);
}

std::string IntegerText(long long value) {
  return WithMinusSign(std::to_string(value));
}

std::string RSquaredText(double value) {
  // Without this case an exact 1 would reach the last line and read 1.0000.
  if (value == 1) {
    return "1";
  }
  if (value >= 0.999 && value < 1) {
    // For 0.99987654 the distance from 1 is about 0.000123, the floor is 3 and six decimals give
    // 0.999877. The limit of 15 stays near what a double can resolve.
    const int decimals = static_cast<int>(std::floor(-std::log10(1 - value))) + 3;
    return Fixed(value, decimals < 15 ? decimals : 15);
  }
  return Fixed(value, 4);
}

std::string StatisticsLine(const PlotInput& input, bool exactShown) {
  std::string line = "Order " + IntegerText(input.order);
  if (input.order < 0) {
    line += " (the polynomial 0)";
  }
  const std::size_t count = PointCount(input);
  line += std::string(kSeparator) + std::to_string(count) + (count == 1 ? " point" : " points");
  if (input.skippedLines > 0) {
    line += " (" + std::to_string(input.skippedLines) +
            (input.skippedLines == 1 ? " line" : " lines") + " skipped for a missing value)";
  }
  if (!input.coefficients) {
    line += std::string(kSeparator) + "no fit";
  }
  line += std::string(kSeparator) + (exactShown ? "exact least squares: R\u00b2 " : "R\u00b2 ");
  line += input.rSquared ? "= " + RSquaredText(*input.rSquared) : std::string("n/a");
  if (input.weighted) {
    line += std::string(kSeparator) + "reduced \u03c7\u00b2 ";
    line +=
        input.reducedChiSquare ? SignificantText(*input.reducedChiSquare, 4) : std::string("n/a");
    return line;
  }
  line += std::string(kSeparator) + "residual standard deviation ";
  line += input.residualStandardDeviation ? SignificantText(*input.residualStandardDeviation, 4)
                                          : std::string("n/a");
  return line;
}

}  // namespace polyreg

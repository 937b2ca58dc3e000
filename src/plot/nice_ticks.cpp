#include "plot/nice_ticks.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace polyreg {
namespace {

constexpr int kMantissas[] = {1, 2, 5};
constexpr long double kOnLimit = 1e-9L;  // of a step: a tick this close to a limit is on it

long double PowerOfTen(int exponent) {
  return std::pow(10.0L, static_cast<long double>(exponent));
}

long long FirstIndex(double low, long double step) {
  return static_cast<long long>(std::ceil(low / step - kOnLimit));
}

long long LastIndex(double high, long double step) {
  return static_cast<long long>(std::floor(high / step + kOnLimit));
}

// The integer n written as n × 10^shift in plain decimals, with -shift
// decimals when shift is negative.
std::string DecimalText(long long n, int shift) {
  std::string digits = std::to_string(std::llabs(n));
  if (shift >= 0) {
    digits.append(n == 0 ? 0 : static_cast<std::size_t>(shift), '0');
  } else {
    const std::size_t decimals = static_cast<std::size_t>(-shift);
    if (digits.size() <= decimals) {
      digits.insert(0, decimals + 1 - digits.size(), '0');
    }
    digits.insert(digits.size() - decimals, ".");
  }
  return n < 0 ? "\u2212" + digits : digits;
}

}  // namespace

TickScale NiceTicks(double low, double high, int maxTicks) {
  assert(low < high && std::isfinite(low) && std::isfinite(high) && maxTicks >= 2);
  const long double span = static_cast<long double>(high) - low;
  int exponent = static_cast<int>(std::floor(std::log10(span / maxTicks))) - 1;
  for (;; ++exponent) {
    for (const int mantissa : kMantissas) {
      const long double step = mantissa * PowerOfTen(exponent);
      const long long first = FirstIndex(low, step);
      const long long count = LastIndex(high, step) - first + 1;
      if (count <= maxTicks) {
        return {first, static_cast<int>(count), mantissa, exponent};
      }
    }
  }
}

double TickValue(const TickScale& scale, int i) {
  const std::string text = std::to_string((scale.firstIndex + i) * scale.mantissa) + "e" +
                           std::to_string(scale.exponent);
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::vector<double> TickValues(const TickScale& scale) {
  std::vector<double> values;
  for (int i = 0; i < scale.count; ++i) {
    values.push_back(TickValue(scale, i));
  }
  return values;
}

TickLabels LabelTicks(const TickScale& scale) {
  double largest = 0;
  for (const double value : TickValues(scale)) {
    largest = std::fmax(largest, std::fabs(value));
  }
  TickLabels labels;
  if (largest >= 1e5 || (largest > 0 && largest < 1e-3)) {
    labels.power = static_cast<int>(std::floor(std::log10(largest)));
  }
  for (int i = 0; i < scale.count; ++i) {
    labels.texts.push_back(
        DecimalText((scale.firstIndex + i) * scale.mantissa, scale.exponent - labels.power));
  }
  return labels;
}

std::string PowerOfTenText(int power) {
  static constexpr std::string_view kSuperscripts[] = {
      "\u2070", "\u00b9", "\u00b2", "\u00b3", "\u2074",
      "\u2075", "\u2076", "\u2077", "\u2078", "\u2079",
  };
  std::string text = "\u00d710";
  if (power < 0) {
    text += "\u207b";
  }
  for (const char digit : std::to_string(std::abs(power))) {
    text += kSuperscripts[digit - '0'];
  }
  return text;
}

}  // namespace polyreg

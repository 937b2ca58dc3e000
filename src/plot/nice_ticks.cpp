#include "plot/nice_ticks.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "portable/float_chars.h"

namespace polyreg {
namespace {

constexpr int kMantissas[] = {1, 2, 5};
constexpr double kOnLimit = 1e-9;  // of a step: a tick this close to a limit is on it
// Labels up to this many characters (digits, point, minus sign) are written in
// plain decimals; longer ones as multiples of a power of ten where that is
// shorter.
constexpr std::size_t kLongestPlainLabel = 6;

// In doubles, each operation rounded once and 10^e read as the nearest
// double: the same ticks on every processor (a long double's width differs
// from one to the next); the tolerance kOnLimit dwarfs their roundings.
double PowerOfTen(int exponent) {
  const std::string text = "1e" + std::to_string(exponent);
  double power = 0;
  FromChars(text.data(), text.data() + text.size(), power);
  return power;
}

long long FirstIndex(double low, double step) {
  return static_cast<long long>(std::ceil(low / step - kOnLimit));
}

long long LastIndex(double high, double step) {
  return static_cast<long long>(std::floor(high / step + kOnLimit));
}

// The integer n written as n × 10^shift in plain decimals, with -shift
// decimals when shift is negative.
std::string DecimalText(long long n, int shift) {
  std::string text = n < 0 ? "\u2212" : "";
  std::string digits = std::to_string(std::llabs(n));
  if (shift >= 0) {
    return text.append(digits).append(n == 0 ? 0 : static_cast<std::size_t>(shift), '0');
  }
  // Built from its parts, never by inserting into the digits: GCC 12 warns
  // falsely (-Wrestrict) about such an insert at -O3.
  const std::size_t decimals = static_cast<std::size_t>(-shift);
  if (digits.size() <= decimals) {
    digits = std::string(decimals + 1 - digits.size(), '0').append(digits);
  }
  const std::size_t point = digits.size() - decimals;
  return text.append(digits, 0, point).append(".").append(digits, point, decimals);
}

// The characters of a UTF-8 text.
std::size_t CharacterCount(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

}  // namespace

TickScale NiceTicks(double low, double high, int maxTicks) {
  assert(low < high && std::isfinite(low) && std::isfinite(high) && maxTicks >= 2);
  // The span over the ticks, as a difference of the parts (high - low could
  // leave the doubles); a log10 one ulp off starts the search one step lower,
  // where no step fits.
  double part = high / maxTicks - low / maxTicks;
  if (!(part > 0)) {  // both ends among the subnormals
    part = std::max((high - low) / maxTicks, std::numeric_limits<double>::denorm_min());
  }
  int exponent = static_cast<int>(std::floor(std::log10(part))) - 1;
  for (; exponent <= 308; ++exponent) {
    for (const int mantissa : kMantissas) {
      const double step = mantissa * PowerOfTen(exponent);
      if (!(step > 0) || !std::isfinite(step)) {
        continue;  // below or beyond the doubles
      }
      const long long first = FirstIndex(low, step);
      const long long count = LastIndex(high, step) - first + 1;
      if (count <= maxTicks) {
        return {first, static_cast<int>(count), mantissa, exponent};
      }
    }
  }
  return {0, 0, 1, 308};  // no step of the doubles fits: no ticks
}

double TickValue(const TickScale& scale, int i) {
  const std::string text = std::to_string((scale.firstIndex + i) * scale.mantissa) + "e" +
                           std::to_string(scale.exponent);
  double value = 0;
  FromChars(text.data(), text.data() + text.size(), value);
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
  const auto labelled = [&scale](int power) {
    TickLabels labels;
    labels.power = power;
    std::size_t longest = 0;
    for (int i = 0; i < scale.count; ++i) {
      labels.texts.push_back(
          DecimalText((scale.firstIndex + i) * scale.mantissa, scale.exponent - power));
      longest = std::max(longest, CharacterCount(labels.texts.back()));
    }
    return std::pair{labels, longest};
  };
  double largest = 0;
  for (const double value : TickValues(scale)) {
    largest = std::fmax(largest, std::fabs(value));
  }
  const auto [plain, plainLength] = labelled(0);
  if (largest == 0 || plainLength <= kLongestPlainLabel) {
    return plain;
  }
  const auto [factored, factoredLength] =
      labelled(static_cast<int>(std::floor(std::log10(largest))));
  return factoredLength < plainLength ? factored : plain;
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

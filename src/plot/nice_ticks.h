// Axis ticks at "nice" numbers: 1, 2 or 5 times a power of ten, and their
// labels.
#pragma once

#include <string>
#include <vector>

namespace polyreg {

// The ticks of an axis: count values first, first + step, ..., where the step
// is mantissa × 10^exponent and tick i is (firstIndex + i) × step.
struct TickScale {
  long long firstIndex = 0;
  int count = 0;
  int mantissa = 1;  // 1, 2 or 5
  int exponent = 0;
};

// The finest nice step that puts at most maxTicks ticks (at least 2) inside
// [low, high], low < high, both finite. A tick within a billionth of a step
// outside a limit counts as on it.
TickScale NiceTicks(double low, double high, int maxTicks);

// Tick i's value, correctly rounded from its decimal form.
double TickValue(const TickScale& scale, int i);
std::vector<double> TickValues(const TickScale& scale);

// The labels of an axis. Where plain decimals would be long (very large or
// very small ticks), they are written as multiples of 10^power, the power of
// the largest tick, and the axis shows the factor.
struct TickLabels {
  std::vector<std::string> texts;  // UTF-8, the minus sign as U+2212
  int power = 0;                   // 0: no factor
};

TickLabels LabelTicks(const TickScale& scale);

// "×10" followed by the power in superscript digits, e.g. "×10⁻⁶".
std::string PowerOfTenText(int power);

}  // namespace polyreg

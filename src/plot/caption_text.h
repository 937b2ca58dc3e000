// The texts of a plot's caption: the fit's statistics in words and numbers.
#pragma once

#include <string>

#include "plot/plot_input.h"

namespace polyreg {

// value with `digits` significant digits, UTF-8: the minus sign as U+2212 and
// an exponent as "×10" with superscript digits.
std::string SignificantText(double value, int digits);

// An integer, the minus sign as U+2212.
std::string IntegerText(long long value);

// R² with enough decimals to show how far it is from 1 (three significant
// digits of 1 − R² when it is close), four otherwise.
std::string RSquaredText(double value);

// "Order 3 · 21 points · R² = 0.998761 · residual standard deviation 0.0123".
// The statistics are those of the exact solution; where its curve is drawn
// apart from the fit (`exactShown`), the line says so before them.
std::string StatisticsLine(const PlotInput& input, bool exactShown);

}  // namespace polyreg

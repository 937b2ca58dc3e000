// Ticks of an x axis of dates at calendar steps (seconds, minutes, hours,
// days, months, years), labelled as dates and times in UTC.
#pragma once

#include <string>
#include <vector>

#include "plot/plot_input.h"

namespace polyreg {

struct DateTicks {
  std::vector<double> values;  // in x's units, increasing
  std::vector<std::string> texts;
};

// The finest calendar step that puts at most maxTicks ticks (at least 2)
// inside [low, high] (x's units, low < high); no ticks when even one second
// puts fewer than 2 there.
DateTicks NiceDateTicks(double low, double high, const PlotDateAxis& axis, int maxTicks);

}  // namespace polyreg

// A measured point as a pair of doubles: the stored table of the screens, and
// the nearest doubles of the points a data file holds.
#pragma once

namespace polyreg {

struct DataPoint {
  double x = 0;
  double y = 0;
};

}  // namespace polyreg

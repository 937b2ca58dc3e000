// What the data reader of `polyreg fit` gives: the exact sums of the points,
// the points themselves when kept, what the head of the file said, and the
// lines it refused.
#pragma once

#include <gmpxx.h>

#include <optional>
#include <string>
#include <vector>

#include "exact/data_point.h"
#include "exact/exact_moments.h"
#include "fit/iso_time.h"

namespace polyreg {

struct DataSet {
  IntegerMoments moments;
  std::vector<DataPoint> points;         // the nearest doubles, when kept
  std::vector<double> weights;           // 1/sigma^2 of each kept point, with --sigma
  mpq_class newObservationVariance = 1;  // 1/w of a new point: the mean sigma^2 (1 unweighted)
  int xColumn = 1;                       // the chosen columns, from 1
  int yColumn = 2;
  int sigmaColumn = 0;  // with --sigma
  std::string xName;    // the chosen columns' names in the header, if any
  std::string yName;
  std::string sigmaName;
  std::string xUnit;  // their units, from a row of units under the header, if any
  std::string yUnit;
  // x read as dates: the moment of x = 0, and x's unit (xUnit is its name).
  std::optional<Instant> xOrigin;
  TimeUnit timeUnit = TimeUnit::Days;
  long long skippedLines = 0;  // lines skipped for a missing value (--skip-missing)
  // Why the data is refused: "FILE:LINE: what" of each bad line told (the
  // first kMostToldLines), then "FILE: N more bad lines" if there are more;
  // or one "FILE: what". A line each; empty when the data is read whole.
  std::string error;
};

// The bad lines told one by one; the rest are counted.
inline constexpr int kMostToldLines = 10;

}  // namespace polyreg

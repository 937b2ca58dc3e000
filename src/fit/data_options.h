// What the data reader of `polyreg fit` is asked to read: the columns, the
// separator and decimal mark, the sums' order and the rules of reading.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "exact/exact_moments.h"
#include "fit/reading_options.h"

namespace polyreg {

// A column by its 1-based number, or by the header's name when `name` is set.
struct Column {
  int number = 1;
  std::string name;
};

// A point as it is read: its line in the file (from 1) and its numbers, which
// view the line and are valid during the call only; sigma with a sigma column.
// x of dates is the seconds since the origin: x is that over xDivisor
// (PointX has it).
// Values handed by a program rather than read (the Python module's
// fractions) need not be decimals: each then has its exact rational, which
// its decimal only approaches (to 80 digits).
struct ScannedPoint {
  long long line = 0;
  DecimalNumber x;
  DecimalNumber y;
  std::optional<DecimalNumber> sigma;
  long long xDivisor = 1;
  const mpq_class* exactX = nullptr;  // all three or none
  const mpq_class* exactY = nullptr;
  const mpq_class* exactSigma = nullptr;
};
using PointSink = std::function<void(const ScannedPoint&)>;

// The double nearest the point's x (its exact value divided by xDivisor).
double PointX(const ScannedPoint& point);

struct DataOptions {
  Column x{1, {}};
  Column y{2, {}};
  std::optional<Column> sigma;  // each y's standard uncertainty: a weighted fit, w = 1/sigma^2
  // The field separator: ',', ';', '\t', or ' ' for runs of blanks; unset, the
  // first line that is not skipped decides (a tab, else a semicolon, else a
  // comma unless the decimal mark is one, else blanks).
  std::optional<char> delimiter;
  bool decimalComma = false;
  int order = 1;            // the sums reach fits up to this order
  bool keepPoints = false;  // the points as doubles too (for a plot)
  PointSink sink;           // told of every point, in file order
  bool sums = true;         // false: the points only go to the sink (a later pass)
  // The threads that scan ReadDataFrom's stream (parallel_reader.h); 1 (or a
  // sink): this thread alone. Every number gives the same data set.
  int jobs = 1;
  ReadingOptions reading;  // the header, lines skipped, missing values, dates
};

}  // namespace polyreg

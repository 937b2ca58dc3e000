// What the data reader of `polyreg fit` is asked to read: the columns, the
// separator and decimal mark, the sums' order and the rules of reading.
#pragma once

#include <optional>
#include <string>

#include "fit/reading_options.h"

namespace polyreg {

// A column by its 1-based number, or by the header's name when `name` is set.
struct Column {
  int number = 1;
  std::string name;
};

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
  ReadingOptions reading;   // the header, lines skipped, missing values, dates
};

}  // namespace polyreg

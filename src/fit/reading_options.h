// The options of `polyreg fit` that say how its data file is read beyond the
// columns: the lines before the data, the header, missing values, dates as
// x.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fit/iso_time.h"

namespace polyreg {

// The words a missing value is written as, unless --missing says others.
inline const std::vector<std::string> kMissingWords = {"NA",   "N/A",  "NaN", "nan",
                                                       "null", "NULL", "-",   "."};

struct ReadingOptions {
  long long skipLines = 0;     // --skip-lines N: lines passed over before anything is read
  std::optional<bool> header;  // --header, --no-header; unset: the first line tells
  bool skipMissing = false;    // --skip-missing (and --missing): such lines are skipped
  std::vector<std::string> missingWords = kMissingWords;  // an empty field is missing too
  std::optional<Instant> xOrigin;                         // --x-origin DATE
  std::optional<TimeUnit> timeUnit;                       // --time-unit U (default days)
  int jobs = 0;  // --jobs N: the threads that read; 0: the cores the process may run on
};

// The most threads --jobs takes.
inline constexpr int kMostJobs = 256;

// The options that take a value, and the flags.
bool IsReadingValueOption(std::string_view name);
bool IsReadingFlag(std::string_view name);

// Applies one of them (a flag with an empty value); what is wrong, if anything.
std::optional<std::string> ApplyReadingOption(std::string_view name, std::string_view value,
                                              ReadingOptions& options);

}  // namespace polyreg

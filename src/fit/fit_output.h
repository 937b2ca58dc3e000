// What `polyreg fit` writes: the fit as a table to read, as a JSON document
// and as CSV.
#pragma once

#include <string>
#include <vector>

#include "exact/exact_statistics.h"
#include "fit/fit_uncertainty.h"
#include "fit/residuals_output.h"

namespace polyreg {

struct FitReport {
  std::string file;                       // the data file as named; empty for standard input
  std::vector<std::string> momentsFiles;  // --merge: the moments files merged, as named
  std::string pointsName;  // the text's name of points of no file and no moments file
  int xColumn = 1;
  int yColumn = 2;
  std::string xName;  // from the header; empty without one
  std::string yName;
  std::string xUnit;  // from a units row, or x's time unit for dates; empty without one
  std::string yUnit;
  std::string xOrigin;         // x read as dates: the ISO 8601 moment of x = 0; empty otherwise
  long long skippedLines = 0;  // lines skipped for a missing value
  FitStatistics statistics;
  Significance significance;
  bool intercept = true;                     // false through the origin: R² uncentred
  int digits = 0;                            // of the text's numbers (--digits; 0: every digit)
  UncertaintyReport uncertainty;             // the order table, intervals, readings, covariance
  std::optional<ResidualSummary> residuals;  // --residuals: the points of note
};

std::string FitText(const FitReport& report);
// One JSON document; the field names are those of the session's report
// (docs/report.md) where the meaning is the same (docs/fit.md).
std::string FitJson(const FitReport& report);
// A header line, then one row per coefficient: power,coefficient,standard_error.
std::string FitCsv(const FitReport& report);

}  // namespace polyreg

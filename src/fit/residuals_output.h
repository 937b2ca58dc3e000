// `polyreg fit --residuals FILE`: the table of every point's diagnostics
// (exact/residuals.h) as CSV, in file order, written piece by piece in a pass
// over the data; and the points of note it finds for the text.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fit/data_input.h"
#include "fit/fit_uncertainty.h"

namespace polyreg {

// The marks beyond which a point is of note: |studentized residual| above 3,
// Cook's distance above 4/n.
inline constexpr double kStudentizedMark = 3;
inline constexpr std::size_t kMostNotablePoints = 3;

struct NotablePoint {
  long long line = 0;  // in the data file
  double x = 0;
  double y = 0;
  double value = 0;  // the studentized residual, or Cook's distance
};

struct ResidualSummary {
  long long points = 0;
  double cooksMark = 0;                     // 4 / n
  std::vector<NotablePoint> studentized;    // the largest |t| beyond the mark, largest first
  std::vector<NotablePoint> cooksDistance;  // the largest D beyond the mark, largest first
};

// Writes the header and a row per point through `write` (false: stop, the
// output failed), and makes the summary; the pass's message when the points
// could not be read again. The points are diagnosed on `jobs` threads (the
// pass reads on this one): the same table for every number.
std::optional<std::string> WriteResiduals(const AnalysedFit& fit, bool weighted,
                                          const PointPass& pass,
                                          const std::function<bool(std::string_view)>& write,
                                          ResidualSummary& summary, int jobs = 1);

// The summary's lines for the text (digits: as TextNumber takes them).
std::string ResidualSummaryText(const ResidualSummary& summary, int digits);

}  // namespace polyreg

// The fit report as a JSON document.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/evaluation.h"
#include "report/fit_analysis.h"

namespace polyreg {

// One fit of the session as the report keeps it.
struct ReportedFit {
  std::vector<DataPoint> points;  // the stored table, in entry order
  int order = 0;
  // The screen's coefficients as stored; none when the fit ended the program
  // before its table was shown.
  std::optional<std::vector<double>> coefficients;
  FitAnalysis analysis;
  std::vector<Evaluation> evaluations;  // each command Y under the fit, in order
  std::optional<std::string> error;     // the error report line that ended the program
};

// The whole session's fits, in order, as the report's document: every number
// the shortest decimal that reads back to the same double, a value that is not
// finite null.
std::string ReportJson(std::span<const ReportedFit> fits, std::string_view version);

// The same document made of its parts, so that a long session writes each fit
// once: a fit's text as it stands in the document, and the document of such
// texts, in order.
std::string ReportFitText(const ReportedFit& fit);
std::string ReportDocument(std::span<const std::string> fitTexts, std::string_view version);

// A document as the report writes it: every double through ShortestDecimal,
// objects and arrays of objects a line per member, other arrays on one line,
// and a line end after it. JSON has no infinity: a number that is not a finite
// double is written null, and a member "non_finite" added at the end lists
// each, with "at" (its JSON pointer, RFC 6901), "value" (inf, -inf or nan: the
// word the text and the CSV print for it) and "reason".
std::string JsonText(const nlohmann::ordered_json& document);

// The shortest decimal that reads back to the same double.
std::string ShortestDecimal(double value);

}  // namespace polyreg

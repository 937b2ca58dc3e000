#include "report/report_json.h"

#include <array>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "portable/float_chars.h"

namespace polyreg {
namespace {

using Json = nlohmann::ordered_json;

// JSON has no NaN or infinity, and ShortestDecimal would print them as words, so they have to be
// replaced before the tree reaches Write.
Json Number(std::optional<double> value) {
  if (!value || !std::isfinite(*value)) {
    return nullptr;
  }
  return *value;
}

Json Numbers(const std::vector<std::optional<double>>& values) {
  // Starting from an array makes an empty list come out as [] and not null. A missing entry keeps
  // its place as null, so the entries after it do not shift.
  Json list = Json::array();
  for (const std::optional<double>& value : values) {
    list.push_back(Number(value));
  }
  return list;
}

Json Pairs(const std::vector<std::pair<double, double>>& pairs) {
  Json list = Json::array();
  for (const auto& [x, y] : pairs) {
    list.push_back(Json::array({Number(x), Number(y)}));
  }
  return list;
}

Json EvaluationObject(const Evaluation& evaluation) {
  Json object;
  object["x"] = Number(evaluation.x);
  object["y"] = Number(evaluation.y);
  object["polynomial_y"] = Number(evaluation.polynomialY);
  object["reference_y"] = Number(evaluation.referenceY);
  object["trusted_digits"] = Number(evaluation.trustedDigits);
  return object;
}

Json FitObject(const ReportedFit& fit) {
  const FitAnalysis& analysis = fit.analysis;
  std::vector<std::pair<double, double>> points;
  for (const DataPoint& point : fit.points) {
    points.emplace_back(point.x, point.y);
  }
  Json object;
  object["points"] = Pairs(points);
  object["order"] = fit.order;
  if (fit.coefficients) {
    // The braces build a new vector of optionals from the plain doubles, so a coefficient that is
    // not finite becomes null as well.
    object["coefficients"] = Numbers({fit.coefficients->begin(), fit.coefficients->end()});
  } else {
    object["coefficients"] = nullptr;
  }
  object["reference_coefficients"] = Numbers(analysis.referenceCoefficients);
  object["trusted_digits"] = Numbers(analysis.trustedDigits);
  object["standard_errors"] = Numbers(analysis.standardErrors);
  object["residual_sum_of_squares"] = Number(analysis.residualSumOfSquares);
  object["residual_standard_deviation"] = Number(analysis.residualStandardDeviation);
  object["r_squared"] = Number(analysis.rSquared);
  object["adjusted_r_squared"] = Number(analysis.adjustedRSquared);
  object["degrees_of_freedom"] =
      analysis.degreesOfFreedom ? Json(*analysis.degreesOfFreedom) : Json(nullptr);
  object["condition_number"] = Number(analysis.conditionNumber);
  object["warnings"] = analysis.warnings;
  object["evaluations"] = Json::array();
  for (const Evaluation& evaluation : fit.evaluations) {
    object["evaluations"].push_back(EvaluationObject(evaluation));
  }
  object["error"] = fit.error ? Json(*fit.error) : Json(nullptr);
  return object;
}

bool HoldsObject(const Json& value) {
  // Looks one level down only: the points, an array of pairs, hold no object directly and stay on
  // one line, while a list of evaluations is spread out.
  for (const Json& element : value) {
    if (element.is_object()) {
      return true;
    }
  }
  return false;
}

// An object of numbers, strings and nulls only (an evaluation) takes one line.
bool Flat(const Json& value) {
  for (const Json& element : value) {
    if (element.is_structured()) {
      return false;
    }
  }
  return true;
}

// Writes the document as the library builds it, but every double through
// ShortestDecimal (the library's own form of a double is not always the
// shortest). Objects and arrays of objects take a line per member; other
// arrays, and objects of plain values, stay on one line.
void Write(const Json& value, int indent, std::string& out) {
  const std::string inner(static_cast<std::size_t>(indent + 2), ' ');
  if (value.is_number_float()) {
    // JSON has no infinity: never a token that is not JSON.
    const double number = value.get<double>();
    out += std::isfinite(number) ? ShortestDecimal(number) : "null";
  } else if (value.is_object() && Flat(value)) {
    out += "{";
    for (auto member = value.begin(); member != value.end(); ++member) {
      out += member == value.begin() ? "" : ", ";
      out += Json(member.key()).dump() + ": ";
      Write(*member, indent, out);
    }
    out += "}";
  } else if (value.is_object() || (value.is_array() && HoldsObject(value))) {
    const bool object = value.is_object();
    out += object ? "{" : "[";
    bool first = true;
    for (auto member = value.begin(); member != value.end(); ++member) {
      out += first ? "\n" : ",\n";
      first = false;
      out += inner;
      if (object) {
        out += Json(member.key()).dump(-1, ' ', false, Json::error_handler_t::replace) + ": ";
      }
      Write(*member, indent + 2, out);
    }
    if (!first) {
      out += '\n';
      out.append(static_cast<std::size_t>(indent), ' ');
    }
    out += object ? "}" : "]";
  } else if (value.is_array()) {
    out += "[";
    for (std::size_t i = 0; i < value.size(); ++i) {
      out += i == 0 ? "" : ", ";
      Write(value[i], indent, out);
    }
    out += "]";
  } else {
    // Text that is not UTF-8 (a header's name from a file) gets U+FFFD for
    // its bad bytes rather than failing the document.
    out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

// A member's name as a token of a JSON pointer (RFC 6901: ~ as ~0, / as ~1).
std::string JsonPointerToken(const std::string& name) {
  std::string token;
  for (const char c : name) {
    token += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
  }
  return token;
}

}  // namespace

std::string ShortestDecimal(double value) {
  std::array<char, 32> text{};
  const auto result = ToChars(text.data(), text.data() + text.size(), value);
  return std::string(text.data(), result.ptr);
}

namespace {

// The numbers of `value` (at the JSON pointer `at`) that are not finite made
// null, each told in `found`.
void NullNonFinite(Json& value, const std::string& at, Json& found) {
  if (value.is_number_float() && !std::isfinite(value.get<double>())) {
    const double number = value.get<double>();
    found.push_back(
        {{"at", at},
         {"value", ShortestDecimal(number)},
         {"reason", std::isnan(number) ? "not a number: made of values beyond the doubles"
                                       : "its magnitude is beyond the largest double"}});
    value = nullptr;
  } else if (value.is_object()) {
    for (auto member = value.begin(); member != value.end(); ++member) {
      NullNonFinite(*member, at + "/" + JsonPointerToken(member.key()), found);
    }
  } else if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i) {
      NullNonFinite(value[i], at + "/" + std::to_string(i), found);
    }
  }
}

}  // namespace

std::string JsonText(const nlohmann::ordered_json& document) {
  Json finite = document;
  Json found = Json::array();
  NullNonFinite(finite, "", found);
  if (!found.empty()) {
    finite["non_finite"] = found;
  }
  std::string out;
  Write(finite, 0, out);
  out += "\n";
  return out;
}

std::string ReportFitText(const ReportedFit& fit) {
  std::string out;
  // A fit sits inside the outer object and the fits array, two levels of two spaces, hence 4. Its
  // first line gets no indent here, because ReportDocument writes those spaces itself.
  Write(FitObject(fit), 4, out);
  return out;
}

// The document as Write lays it out, the fits' texts put in their places.
std::string ReportDocument(std::span<const std::string> fitTexts, std::string_view version) {
  std::string out = "{\n  \"program\": \"polyreg\",\n  \"version\": ";
  out += Json(std::string(version)).dump();
  out += ",\n  \"fits\": [";
  for (std::size_t i = 0; i < fitTexts.size(); ++i) {
    out += i == 0 ? "\n    " : ",\n    ";
    out += fitTexts[i];
  }
  // With no fits the array closes at once as []; otherwise the bracket takes its own line, level
  // with the "fits" key.
  out += fitTexts.empty() ? "]" : "\n  ]";
  out += "\n}\n";
  return out;
}

std::string ReportJson(std::span<const ReportedFit> fits, std::string_view version) {
  std::vector<std::string> texts;
  for (const ReportedFit& fit : fits) {
    texts.push_back(ReportFitText(fit));
  }
  return ReportDocument(texts, version);
}

}  // namespace polyreg

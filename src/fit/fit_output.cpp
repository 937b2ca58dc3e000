#include "fit/fit_output.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "fit/csv_table.h"
#include "fit/decimal_field.h"
#include "fit/text_number.h"
#include "fit/text_table.h"
#include "report/report_json.h"

namespace polyreg {
namespace {

using Json = nlohmann::ordered_json;

std::string Padded(std::string text, std::size_t width) {
  // The width in characters: UTF-8 continuation bytes take no column.
  const auto columns = static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    // Continuation bytes have the form 10xxxxxx, which the mask 0xC0 singles out. "R²" is three
    // bytes but counts as two, so its value lines up with the rows above. Text already wide enough
    // is returned uncut.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
  if (columns < width) {
    text.append(width - columns, ' ');
  }
  return text;
}

// "column 1 'time' [s]"; for dates "column 1 'date', days since 1958-03-29".
std::string ColumnText(int column, const std::string& name, const std::string& unit,
                       const std::string& origin) {
  std::string text = "column " + std::to_string(column);
  if (!name.empty()) {
    text += " '" + Escaped(name) + "'";
  }
  if (!origin.empty()) {
    text += ", " + Escaped(unit) + " since " + origin;
  } else if (!unit.empty()) {
    text += " [" + Escaped(unit) + "]";
  }
  return text;
}

// A value that does not exist is null; one beyond the doubles stays, for
// JsonText to make null and list under "non_finite".
Json Number(std::optional<double> value) {
  if (!value) {
    return nullptr;
  }
  return *value;
}

Json Text(const std::string& text) {
  return text.empty() ? Json(nullptr) : Json(text);
}

// Where the points came from.
std::string SourceText(const FitReport& report) {
  const std::size_t merged = report.momentsFiles.size();
  if (merged == 1) {
    return "the moments file " + Escaped(report.momentsFiles[0], 200);
  }
  if (merged > 1) {
    return std::to_string(merged) + " moments files";
  }
  if (!report.file.empty()) {
    return Escaped(report.file, 200);
  }
  return report.pointsName.empty() ? "standard input" : report.pointsName;
}

std::string CoefficientTable(const FitStatistics& s, const Significance& significance, int digits) {
  const auto Optional = [digits](const std::optional<double>& value) {
    return TextNumber(value, digits, "none");
  };
  TextTable table{{{"power", "coefficient", "standard error", "t value", "p-value"}}, {true}};
  for (std::size_t k = 0; k < s.coefficients.size(); ++k) {
    table.rows.push_back({std::to_string(k), TextNumber(s.coefficients[k], digits),
                          Optional(s.standardErrors[k]), Optional(significance.tValues[k]),
                          Optional(significance.pValues[k])});
  }
  return TableText(table);
}

// The F test against the model of the constant alone, where there is one.
template <typename Row>
void FTestRows(const Significance& significance, int digits, const Row& row) {
  if (!significance.fStatistic) {
    return;
  }
  row("F statistic", TextNumber(*significance.fStatistic, digits));
  row("F degrees of freedom",
      std::to_string(significance.fNumeratorDegrees) + " and " +
          (significance.fDenominatorDegrees ? std::to_string(*significance.fDenominatorDegrees)
                                            : "infinity (the sigmas known)"));
  row("F-test p-value", TextNumber(significance.fPValue, digits, "none"));
}

void AddSignificanceJson(const Significance& significance, Json& document) {
  Json t = Json::array();
  Json p = Json::array();
  for (std::size_t k = 0; k < significance.tValues.size(); ++k) {
    t.push_back(Number(significance.tValues[k]));
    p.push_back(Number(significance.pValues[k]));
  }
  document["t_values"] = t;
  document["p_values"] = p;
  document["f_statistic"] = Number(significance.fStatistic);
  document["f_p_value"] = Number(significance.fPValue);
  document["f_degrees_of_freedom"] =
      significance.fStatistic
          ? Json::array({significance.fNumeratorDegrees,
                         significance.fDenominatorDegrees ? Json(*significance.fDenominatorDegrees)
                                                          : Json(nullptr)})
          : Json(nullptr);
}

}  // namespace

std::string FitText(const FitReport& report) {
  const auto NumberText = [&report](double value) { return TextNumber(value, report.digits); };
  const FitStatistics& s = report.statistics;
  const std::string noDegrees = "none (no degrees of freedom)";
  const std::string constantY = "none (y is constant)";
  const std::string kind = report.intercept ? "" : " (uncentred)";
  std::string out =
      "Fit of order " + std::to_string(s.order) + (report.intercept ? "" : " through the origin") +
      " to " + std::to_string(s.count) + (s.count == 1 ? " point" : " points") + " of " +
      SourceText(report) +
      "\n(x: " + ColumnText(report.xColumn, report.xName, report.xUnit, report.xOrigin) +
      ", y: " + ColumnText(report.yColumn, report.yName, report.yUnit, "") + ")\n";
  if (report.skippedLines > 0) {
    out.append("(").append(std::to_string(report.skippedLines));
    out.append(report.skippedLines == 1 ? " line" : " lines")
        .append(" skipped for a missing value)\n");
  }
  out += "\n";
  out += CoefficientTable(s, report.significance, report.digits);
  const auto row = [&](const std::string& name, const std::string& value) {
    out += Padded(name, 30) + value + "\n";
  };
  out += "\n";
  // A sum beyond the doubles is said as what happened, not as a number.
  const auto sum = [&](double value) {
    return NumberText(value) + (std::isfinite(value) ? "" : " (beyond the largest double)");
  };
  const UncertaintyReport& u = report.uncertainty;
  if (u.weighted) {
    // Weighted, the residuals' sum is chi² (sum of (residual/σ)²), and its
    // mean per degree of freedom the reduced chi², not a variance of y.
    row("χ²", sum(u.chiSquare.value_or(s.residualSumOfSquares)));
    row("reduced χ²", u.reducedChiSquare ? sum(*u.reducedChiSquare) : noDegrees);
  } else {
    row("residual sum of squares", sum(s.residualSumOfSquares));
    row("residual standard deviation",
        s.residualStandardDeviation ? NumberText(*s.residualStandardDeviation) : noDegrees);
  }
  row("R²" + kind, s.rSquared ? NumberText(*s.rSquared) : constantY);
  row("adjusted R²" + kind, s.adjustedRSquared        ? NumberText(*s.adjustedRSquared)
                            : s.degreesOfFreedom == 0 ? noDegrees
                                                      : constantY);
  row("degrees of freedom", std::to_string(s.degreesOfFreedom));
  FTestRows(report.significance, report.digits, row);
  if (s.degreesOfFreedom == 0) {
    out +=
        "\nThe polynomial passes through every point: there is no scatter left to give\n"
        "standard errors.\n";
  }
  out += UncertaintyText(report.uncertainty, report.digits);
  if (report.residuals) {
    out += ResidualSummaryText(*report.residuals, report.digits);
  }
  return WithinWidth(out);
}

std::string FitJson(const FitReport& report) {
  const FitStatistics& s = report.statistics;
  Json document;
  document["program"] = "polyreg";
  document["version"] = POLYREG_VERSION;
  document["command"] = "fit";
  document["file"] = Text(report.file);
  if (!report.momentsFiles.empty()) {
    document["moments_files"] = report.momentsFiles;
  }
  document["x_column"] = report.xColumn;
  document["y_column"] = report.yColumn;
  document["x_name"] = Text(report.xName);
  document["y_name"] = Text(report.yName);
  document["x_unit"] = Text(report.xUnit);
  document["y_unit"] = Text(report.yUnit);
  document["x_origin"] = Text(report.xOrigin);
  document["skipped_lines"] = report.skippedLines;
  document["point_count"] = s.count;
  document["order"] = s.order;
  document["intercept"] = report.intercept;
  Json coefficients = Json::array();
  Json errors = Json::array();
  for (std::size_t k = 0; k < s.coefficients.size(); ++k) {
    coefficients.push_back(Number(s.coefficients[k]));
    errors.push_back(Number(s.standardErrors[k]));
  }
  document["coefficients"] = coefficients;
  document["standard_errors"] = errors;
  document["residual_sum_of_squares"] = Number(s.residualSumOfSquares);
  document["residual_standard_deviation"] = Number(s.residualStandardDeviation);
  document["r_squared"] = Number(s.rSquared);
  document["adjusted_r_squared"] = Number(s.adjustedRSquared);
  document["r_squared_kind"] = report.intercept ? "centred" : "uncentred";
  document["degrees_of_freedom"] = s.degreesOfFreedom;
  AddSignificanceJson(report.significance, document);
  AddUncertaintyJson(report.uncertainty, document);
  if (report.residuals) {
    const auto points = [](const std::vector<NotablePoint>& notable) {
      Json list = Json::array();
      for (const NotablePoint& p : notable) {
        list.push_back({{"line", p.line}, {"x", p.x}, {"y", p.y}, {"value", p.value}});
      }
      return list;
    };
    document["points_of_note"] = {{"studentized_mark", kStudentizedMark},
                                  {"cooks_distance_mark", report.residuals->cooksMark},
                                  {"studentized", points(report.residuals->studentized)},
                                  {"cooks_distance", points(report.residuals->cooksDistance)}};
  }
  return JsonText(document);
}

std::string FitCsv(const FitReport& report) {
  const FitStatistics& s = report.statistics;
  const Significance& g = report.significance;
  CsvTable table;
  for (std::size_t k = 0; k < s.coefficients.size(); ++k) {
    table.StartRow("coefficient");
    table.SetCount("power", static_cast<long long>(k));
    table.SetNumber("coefficient", s.coefficients[k]);
    table.SetNumber("standard_error", s.standardErrors[k]);
    table.SetNumber("t_value", g.tValues[k]);
    table.SetNumber("p_value", g.pValues[k]);
    // The fit's statistics on every coefficient's row.
    table.SetCount("order", s.order);
    table.SetCount("points", s.count);
    table.SetCount("degrees_of_freedom", s.degreesOfFreedom);
    table.SetNumber("residual_sum_of_squares", s.residualSumOfSquares);
    table.SetNumber("residual_standard_deviation", s.residualStandardDeviation);
    table.SetNumber("r_squared", s.rSquared);
    table.SetNumber("adjusted_r_squared", s.adjustedRSquared);
    table.SetNumber("f_statistic", g.fStatistic);
    table.Set("f_numerator_degrees", g.fStatistic ? std::to_string(g.fNumeratorDegrees) : "");
    table.Set("f_denominator_degrees", !g.fStatistic ? ""
                                       : g.fDenominatorDegrees
                                           ? std::to_string(*g.fDenominatorDegrees)
                                           : "inf");
    table.SetNumber("f_p_value", g.fPValue);
    AddUncertaintyCsvColumns(report.uncertainty, table);
  }
  AddUncertaintyCsvRows(report.uncertainty, table);
  if (report.residuals) {
    // The points of note of --residuals, as the text names them.
    for (const auto& [column, points] :
         {std::pair{"studentized_residual", &report.residuals->studentized},
          std::pair{"cooks_distance", &report.residuals->cooksDistance}}) {
      for (const NotablePoint& p : *points) {
        table.StartRow("point_of_note");
        table.SetCount("line", p.line);
        table.SetNumber("x", p.x);
        table.SetNumber("y", p.y);
        table.SetNumber(column, p.value);
      }
    }
  }
  return table.Text();
}

}  // namespace polyreg

#include "fit/fit_uncertainty.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "exact/work_bounds.h"
#include "fit/text_number.h"
#include "fit/text_table.h"
#include "report/report_json.h"

namespace polyreg {
namespace {

using Json = nlohmann::ordered_json;

// Null where there is no value; one beyond the doubles stays, for JsonText to
// make null and list under "non_finite".
Json JsonNumber(std::optional<double> value) {
  if (!value) {
    return nullptr;
  }
  return *value;
}

std::string Table(std::vector<std::vector<std::string>> rows) {
  return TableText({std::move(rows), {}});
}

// The i-th number as the command line gave it, else its nearest double.
std::string AsGiven(const std::vector<std::string>& texts, std::size_t i,
                    const std::string& value) {
  return i < texts.size() ? texts[i] : value;
}

std::string IntervalText(const std::optional<Interval>& interval, int digits) {
  return interval ? std::string("[") + TextNumber(interval->first, digits) + ", " +
                        TextNumber(interval->second, digits) + "]"
                  : "none";
}

std::string BoundText(const std::optional<double>& bound, bool low, int digits) {
  return bound ? TextNumber(*bound, digits) : (low ? "unbounded below" : "unbounded above");
}

// Why a weighted fit has no prediction interval.
constexpr const char* kNoNewSigma =
    "No prediction intervals: the σ of a new observation is not known (the points'\n"
    "σ say nothing of a point to come); give it with --new-sigma S";

// Why the order was chosen, by the criterion.
std::string ChoiceText(const UncertaintyReport& report) {
  switch (report.criterion) {
    case Criterion::kAic:
      return "the least AIC.\n";
    case Criterion::kBic:
      return "the least BIC.\n";
    case Criterion::kPress:
      return "the least PRESS.\n";
    case Criterion::kF:
      return "the lowest beyond which no higher order's F test is\nsignificant at " +
             ShortestDecimal(100 - report.level * 100) + " %.\n";
    case Criterion::kAicc:
      break;
  }
  return "the least AICc.\n";
}

std::string OrderText(const UncertaintyReport& report, int digits) {
  const auto Number = [digits](std::optional<double> value, const std::string& none = "none") {
    return TextNumber(value, digits, none);
  };
  const OrderSelection& s = *report.orders;
  std::vector<std::vector<std::string>> rows{{"order", "dof", "RSS", "residual SD", "R²",
                                              "adjusted R²", "AIC", "AICc", "BIC", "PRESS",
                                              "F-test p"}};
  for (const OrderRow& row : s.rows) {
    rows.push_back({std::to_string(row.order), std::to_string(row.degreesOfFreedom),
                    TextNumber(row.residualSumOfSquares, digits),
                    Number(row.residualStandardDeviation), Number(row.rSquared),
                    Number(row.adjustedRSquared), row.exactFit ? "exact fit" : Number(row.aic),
                    row.exactFit ? "exact fit" : Number(row.aicc),
                    row.exactFit ? "exact fit" : Number(row.bic), Number(row.press),
                    Number(row.fTestPValue, "-")});
  }
  std::string out = "\nOrders " + std::to_string(s.rows.front().order) + " to " +
                    std::to_string(s.rows.back().order) + ":\n" + Table(rows);
  const int chosen = *s.chosen;
  const bool exact = std::any_of(s.rows.begin(), s.rows.end(), [&](const OrderRow& r) {
    return r.exactFit && r.order == chosen;
  });
  out += "Order " + std::to_string(chosen) + " chosen: " +
         (exact ? "the lowest that passes through every point.\n" : ChoiceText(report));
  // The orders too near the points for an AICc (N - k - 1 <= 0: 2 degrees
  // of freedom or fewer) are never chosen, however small their residuals.
  std::vector<int> unjudged;
  for (const OrderRow& row : s.rows) {
    if (row.degreesOfFreedom <= 2) {
      unjudged.push_back(row.order);
    }
  }
  if (!unjudged.empty()) {
    const std::string orders = unjudged.size() == 1
                                   ? "Order " + std::to_string(unjudged.front()) + " has"
                                   : "Orders " + std::to_string(unjudged.front()) + " to " +
                                         std::to_string(unjudged.back()) + " have";
    out += orders + " no AICc (it needs 3 degrees of freedom or more): never chosen.\n";
  }
  if (report.untriedFrom) {
    out += "Orders from " + std::to_string(*report.untriedFrom) +
           " not tried: their exact solve on these data takes more work than polyreg fit does.\n";
  }
  if (report.criterion != Criterion::kPress && s.pressChoice && *s.pressChoice != chosen) {
    out +=
        "The criteria disagree: PRESS is least at order " + std::to_string(*s.pressChoice) + ".\n";
  }
  return out;
}

std::string Conventions(const UncertaintyReport& report, int digits) {
  std::string out;
  if (report.weighted) {
    out += report.absoluteSigma
               ? "\nWeighted by 1/σ², the σ taken as known (--absolute-sigma): standard errors\n"
                 "unscaled, intervals from the normal distribution.\n"
               : "\nWeighted by 1/σ²: standard errors scaled by the reduced χ².\n";
    if (report.newSigma) {
      out +=
          "A new observation has σ " + TextNumber(*report.newSigma, digits) + " (--new-sigma).\n";
    } else if (!report.predictions.empty() || !report.readings.empty()) {
      out += std::string(kNoNewSigma) + ".\n";
    }
  }
  return out;
}

std::string QuantileText(const UncertaintyReport& report, long long dof, int digits) {
  if (!report.criticalValue) {
    return "";
  }
  return " (" +
         std::string(report.absoluteSigma
                         ? "normal"
                         : "Student's t, " + std::to_string(dof) + " degrees of freedom") +
         ": " + TextNumber(*report.criticalValue, digits) + ")";
}

// Why the fit of `order` is not solved: the sizes of its exact integers.
std::string OverworkMessage(const IntegerMoments& moments, int order, int solvable,
                            bool intercept) {
  const int lowest = intercept ? 0 : 1;
  long bits = 0;  // the Hadamard bound of the determinant
  for (int j = lowest; j <= order; ++j) {
    bits += LargestSumBits(moments, j);
  }
  return "the exact solve of order " + std::to_string(order) +
         " would work on integers of up to some " + std::to_string(bits * 30103 / 100000) +
         " digits (x^" + std::to_string(2 * order) +
         " summed at the finest unit of x), more than "
         "polyreg fit does" +
         (solvable >= lowest ? "; order " + std::to_string(solvable) + " or lower can be fitted"
                             : "");
}

// Why no order of the range can be chosen: none has an AICc.
std::string UnjudgedMessage(const OrderSelection& s, long long count, bool intercept) {
  // AICc needs N - k - 1 > 0, k the coefficients and the variance.
  const int lowest = s.rows.front().order;
  const long long needed = lowest + (intercept ? 1 : 0) + 3;
  return "--order auto cannot choose among orders " + std::to_string(lowest) + " to " +
         std::to_string(s.rows.back().order) + ": AICc needs at least " + std::to_string(needed) +
         " points at order " + std::to_string(lowest) + ", and there " +
         (count == 1 ? "is 1" : "are " + std::to_string(count)) + "; give the order with --order N";
}

}  // namespace

// The digits of the level's shortest decimal with the point moved, never the
// rounded product level * 100 (1e-20 is 1e-18 %, not 9.999999999999999e-19 %).
std::string LevelPercent(double level) {
  const std::string text = ShortestDecimal(level);  // "0.95", "1e-20", "1.5e-07"
  const std::size_t e = text.find('e');
  const std::string mantissa = text.substr(0, e);
  int point = static_cast<int>(std::min(mantissa.find('.'), mantissa.size()));
  point += (e == std::string::npos ? 0 : std::stoi(text.substr(e + 1))) + 2;
  std::string digits;
  std::copy_if(mantissa.begin(), mantissa.end(), std::back_inserter(digits),
               [](char c) { return c != '.'; });
  // value = 0.digits * 10^point; no leading zeros
  const std::size_t zeros = std::min(digits.find_first_not_of('0'), digits.size());
  digits.erase(0, zeros);
  point -= static_cast<int>(zeros);
  digits.erase(std::min(digits.find_last_not_of('0') + 1, digits.size()));
  const int count = static_cast<int>(digits.size());
  std::string percent;
  if (point >= count) {
    percent = digits + std::string(static_cast<std::size_t>(point - count), '0');
  } else if (point > 0) {
    percent = digits.substr(0, point) + "." + digits.substr(point);
  } else if (point > -4) {
    percent = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else {
    const int exponent = point - 1;
    percent = digits.substr(0, 1) + (count > 1 ? "." + digits.substr(1) : "") + "e" +
              (exponent < 0 ? "-" : "+") + (std::abs(exponent) < 10 ? "0" : "") +
              std::to_string(std::abs(exponent));
  }
  return percent + " %";
}

// When the order is to be chosen, `order` is ignored and the data must serve the top of the range.
int HighestOrderRead(int order, const AnalysisOptions& options) {
  return options.chooseOrder ? options.highestOrder : order;
}

bool NeedsPass(const AnalysisOptions& options) {
  return options.chooseOrder;
}

XRange XRangeOf(const IntegerMoments& moments) {
  return {NearestDouble(RatioOf(moments.xLeast) * moments.xScale),
          NearestDouble(RatioOf(moments.xGreatest) * moments.xScale)};
}

std::optional<AnalysedFit> AnalyseFit(const DataSet& data, int order,
                                      const AnalysisOptions& options, const PointPass& pass,
                                      AnalysisRefusal& refusal) {
  int& refusedOrder = refusal.order;
  const IntegerMoments& moments = data.moments;
  AnalysedFit analysed;
  UncertaintyReport& report = analysed.report;
  int highest = order;
  // Through the origin the lowest order is 1, the term x alone.
  const int lowestOrder =
      options.intercept ? options.lowestOrder : std::max(1, options.lowestOrder);
  if (options.chooseOrder) {
    // The range stops at the highest order the points carry.
    highest = std::min(options.highestOrder, std::max(0, moments.distinctX - 1));
    if (highest < lowestOrder) {
      refusedOrder = lowestOrder;
      return std::nullopt;
    }
  }
  // The exact solve of the highest order, bounded: a range stops short of
  // the orders beyond the bound, a single order beyond it is refused.
  const int solvable = HighestSolvedOrder(moments, lowestOrder, highest, options.intercept);
  if (solvable < highest) {
    if (!options.chooseOrder || solvable < lowestOrder) {
      refusal.overwork = OverworkMessage(moments, options.chooseOrder ? lowestOrder : order,
                                         solvable, options.intercept);
      return std::nullopt;
    }
    report.untriedFrom = solvable + 1;
    highest = solvable;
  }
  std::optional<OrthogonalBasis> basis = OrthogonalBasisOf(moments, highest, options.intercept);
  if (!basis) {
    refusedOrder = highest;
    return std::nullopt;
  }
  if (options.chooseOrder) {
    PressSums press(*basis);
    refusal.passError = pass([&press](const ScannedPoint& point) {
      const PointValues values = ValuesOf(point);
      press.Add(values.x, values.y, values.weight);
    });
    if (refusal.passError) {
      return std::nullopt;
    }
    report.orders = SelectOrder(*basis, lowestOrder, &press);
    if (!report.orders->chosen) {
      refusal.unjudged = UnjudgedMessage(*report.orders, moments.count, options.intercept);
      return std::nullopt;
    }
    report.orders->chosen = ChooseOrder(*report.orders, options.criterion, 1 - options.level);
    report.criterion = options.criterion;
    order = *report.orders->chosen;
  }
  std::optional<LeastSquaresSolution> solution =
      SolveLeastSquares(moments, order, options.intercept);
  if (!solution) {
    refusedOrder = order;
    return std::nullopt;
  }
  analysed.order = order;
  analysed.basis = std::move(*basis);
  analysed.solution = std::move(*solution);
  analysed.polynomials = FitPolynomialsOf(analysed.solution);
  // A new observation of an unweighted fit has the points' variance; of a
  // weighted one, only the sigma given for it says.
  std::optional<mpq_class> newObservation = 1;
  if (moments.weighted) {
    newObservation.reset();
    if (options.newSigma) {
      newObservation = *options.newSigma * *options.newSigma;
    }
  }
  analysed.model = ErrorModelOf(analysed.basis, order, options.absoluteSigma, newObservation);
  analysed.statistics = StatisticsOf(analysed.solution);
  if (options.absoluteSigma) {
    analysed.statistics.standardErrors = CoefficientErrors(analysed.solution, analysed.model);
  }
  analysed.significance = SignificanceOf(analysed.solution, analysed.model);
  report.level = options.level;
  report.degreesOfFreedom = analysed.model.degreesOfFreedom;
  report.weighted = moments.weighted;
  report.absoluteSigma = options.absoluteSigma;
  if (const auto critical = CriticalValue(analysed.model, options.level)) {
    report.criticalValue = *critical;
  }
  if (report.weighted) {
    const mpq_class& chi = analysed.model.chiSquare;
    report.chiSquare = NearestDouble(chi);
    report.reducedChiSquare = ReducedChiSquare(analysed.model);
    report.newSigmaMissing = !options.newSigma;
    if (options.newSigma) {
      report.newSigma = NearestDouble(*options.newSigma);
    }
  }
  report.covariance = CoefficientCovariance(analysed.solution, analysed.model);
  double predictionWork = 0;
  for (const GivenNumber& x : options.predict) {
    // The value and the variance, and the two roots and the intervals of
    // integers as long: about three times their evaluation.
    predictionWork += 3 * EvaluationWork(analysed.polynomials, RatioOf(x.value));
  }
  if (predictionWork > kMostReadingWork) {
    refusal.overwork = "the values at " + std::to_string(options.predict.size()) +
                       " x of this fit take more exact work than polyreg fit does (its "
                       "polynomials hold integers of many digits on these data); ask fewer, or "
                       "fit a lower order";
    return std::nullopt;
  }
  for (const GivenNumber& x : options.predict) {
    report.predictions.push_back(
        ValueWithUncertainty(analysed.polynomials, analysed.model, x.value, options.level));
    report.predictedAt.push_back(x.text);
  }
  const XRange range = XRangeOf(moments);
  report.xMin = range.low;
  report.xMax = range.high;
  if (!options.inverse.empty()) {
    const InverseReader reader(analysed.polynomials, analysed.model, options.level,
                               RatioOf(moments.xLeast) * moments.xScale,
                               RatioOf(moments.xGreatest) * moments.xScale);
    for (const GivenNumber& y : options.inverse) {
      report.readings.push_back(reader.Read(y.value));
      report.readAt.push_back(y.text);
    }
    if (reader.Exhausted()) {
      refusal.overwork =
          "reading " + std::to_string(options.inverse.size()) +
          " values back from this fit takes more exact work than polyreg fit does (its "
          "polynomials' values at a double need exact integers of many digits on these data); "
          "read fewer values, or fit a lower order";
      return std::nullopt;
    }
  }
  return analysed;
}

std::string UncertaintyText(const UncertaintyReport& report, int digits) {
  const auto Number = [digits](double value) { return TextNumber(value, digits); };
  std::string out;
  if (report.orders) {
    out += OrderText(report, digits);
  }
  out += Conventions(report, digits);
  if (!report.predictions.empty()) {
    out += "\nValues at " + LevelPercent(report.level) +
           QuantileText(report, report.degreesOfFreedom, digits) + ":\n";
    std::vector<std::vector<std::string>> rows{
        {"x", "value", "standard error", "confidence interval", "prediction interval"}};
    for (std::size_t i = 0; i < report.predictions.size(); ++i) {
      const ValueAt& at = report.predictions[i];
      rows.push_back(
          {AsGiven(report.predictedAt, i, Number(at.x)), Number(at.value),
           TextNumber(at.standardError, digits, "none"), IntervalText(at.confidence, digits),
           report.newSigmaMissing ? "none (no --new-sigma)" : IntervalText(at.prediction, digits)});
    }
    out += Table(rows);
  }
  if (!report.readings.empty()) {
    out += "\nx read back at " + LevelPercent(report.level) +
           " (inverse prediction, in the data's range [" + Number(report.xMin) + ", " +
           Number(report.xMax) + "]):\n";
    std::vector<std::vector<std::string>> rows{{"y", "x", "interval"}};
    for (std::size_t i = 0; i < report.readings.size(); ++i) {
      const InverseReading& reading = report.readings[i];
      const std::string y = AsGiven(report.readAt, i, Number(reading.y));
      if (reading.everyX) {
        rows.push_back({y, "every x", "-"});
      } else if (reading.roots.empty()) {
        rows.push_back({y, "none in the range", "-"});
      }
      for (const InverseRoot& root : reading.roots) {
        rows.push_back({y, Number(root.x),
                        reading.intervals ? std::string("[") + BoundText(root.low, true, digits) +
                                                ", " + BoundText(root.high, false, digits) + "]"
                        : report.newSigmaMissing ? "none (no --new-sigma)"
                                                 : "none (no degrees of freedom)"});
      }
    }
    out += Table(rows);
  }
  return out;
}

void AddUncertaintyJson(const UncertaintyReport& report, Json& document) {
  document["level"] = report.level;
  document["sigma_convention"] =
      !report.weighted ? "unweighted" : (report.absoluteSigma ? "absolute" : "scaled");
  if (report.weighted) {
    document["chi_square"] = JsonNumber(report.chiSquare);
    document["reduced_chi_square"] = JsonNumber(report.reducedChiSquare);
    document["new_sigma"] = JsonNumber(report.newSigma);
    if (report.newSigmaMissing) {
      document["prediction_note"] =
          "no prediction interval, band or inverse-prediction interval: the sigma of a new "
          "observation is not known; give it with --new-sigma";
    }
  }
  document["critical_value"] = JsonNumber(report.criticalValue);
  document["covariance"] = report.covariance.empty() ? Json(nullptr) : Json(report.covariance);
  if (report.orders) {
    Json rows = Json::array();
    for (const OrderRow& row : report.orders->rows) {
      rows.push_back({{"order", row.order},
                      {"degrees_of_freedom", row.degreesOfFreedom},
                      {"residual_sum_of_squares", row.residualSumOfSquares},
                      {"residual_standard_deviation", JsonNumber(row.residualStandardDeviation)},
                      {"r_squared", JsonNumber(row.rSquared)},
                      {"adjusted_r_squared", JsonNumber(row.adjustedRSquared)},
                      {"exact_fit", row.exactFit},
                      {"aic", JsonNumber(row.aic)},
                      {"aicc", JsonNumber(row.aicc)},
                      {"bic", JsonNumber(row.bic)},
                      {"press", JsonNumber(row.press)},
                      {"f_test_p_value", JsonNumber(row.fTestPValue)}});
    }
    document["order_selection"] = {
        {"chosen", *report.orders->chosen},
        {"criterion", CriterionName(report.criterion)},
        {"press_choice",
         report.orders->pressChoice ? Json(*report.orders->pressChoice) : Json(nullptr)},
        {"untried_from", report.untriedFrom ? Json(*report.untriedFrom) : Json(nullptr)},
        {"orders", rows}};
  }
  if (!report.predictions.empty()) {
    Json values = Json::array();
    const auto pair = [](const std::optional<Interval>& i) {
      return i ? Json::array({i->first, i->second}) : Json(nullptr);
    };
    for (const ValueAt& at : report.predictions) {
      values.push_back({{"x", at.x},
                        {"value", at.value},
                        {"standard_error", JsonNumber(at.standardError)},
                        {"prediction_error", JsonNumber(at.predictionError)},
                        {"confidence_interval", pair(at.confidence)},
                        {"prediction_interval", pair(at.prediction)}});
    }
    document["predictions"] = values;
  }
  if (!report.readings.empty()) {
    Json readings = Json::array();
    for (const InverseReading& reading : report.readings) {
      Json roots = Json::array();
      for (const InverseRoot& root : reading.roots) {
        roots.push_back({{"x", root.x},
                         {"low", reading.intervals ? JsonNumber(root.low) : Json(nullptr)},
                         {"high", reading.intervals ? JsonNumber(root.high) : Json(nullptr)},
                         {"low_unbounded", reading.intervals && !root.low},
                         {"high_unbounded", reading.intervals && !root.high}});
      }
      readings.push_back({{"y", reading.y}, {"every_x", reading.everyX}, {"x", roots}});
    }
    document["inverse_predictions"] = {{"x_range", Json::array({report.xMin, report.xMax})},
                                       {"readings", readings}};
  }
}

void AddUncertaintyCsvColumns(const UncertaintyReport& report, CsvTable& table) {
  if (report.weighted) {
    table.SetNumber("chi_square", report.chiSquare);
    table.SetNumber("reduced_chi_square", report.reducedChiSquare);
  }
  if (!report.predictions.empty() || !report.readings.empty()) {
    table.SetNumber("level", report.level);
    table.SetNumber("critical_value", report.criticalValue);
  }
}

void AddUncertaintyCsvRows(const UncertaintyReport& report, CsvTable& table) {
  if (report.orders) {
    for (const OrderRow& row : report.orders->rows) {
      table.StartRow("order");
      table.SetCount("order", row.order);
      table.SetCount("degrees_of_freedom", row.degreesOfFreedom);
      table.SetNumber("residual_sum_of_squares", row.residualSumOfSquares);
      table.SetNumber("residual_standard_deviation", row.residualStandardDeviation);
      table.SetNumber("r_squared", row.rSquared);
      table.SetNumber("adjusted_r_squared", row.adjustedRSquared);
      table.SetNumber("aic", row.aic);
      table.SetNumber("aicc", row.aicc);
      table.SetNumber("bic", row.bic);
      table.SetNumber("press", row.press);
      table.SetNumber("f_test_p_value", row.fTestPValue);
      table.SetFlag("exact_fit", row.exactFit);
      table.SetFlag("chosen", report.orders->chosen == row.order);
    }
  }
  for (std::size_t p = 0; p < report.predictions.size(); ++p) {
    const ValueAt& at = report.predictions[p];
    table.StartRow("prediction");
    table.Set("x", AsGiven(report.predictedAt, p, ShortestDecimal(at.x)));
    table.SetNumber("value", at.value);
    table.SetNumber("standard_error", at.standardError);
    table.SetNumber("prediction_error", at.predictionError);
    const auto bounds = [&](const std::string& name, const std::optional<Interval>& i) {
      table.SetNumber(name + "_low", i ? std::optional<double>(i->first) : std::nullopt);
      table.SetNumber(name + "_high", i ? std::optional<double>(i->second) : std::nullopt);
    };
    bounds("confidence", at.confidence);
    bounds("prediction", at.prediction);
  }
  for (std::size_t r = 0; r < report.readings.size(); ++r) {
    const InverseReading& reading = report.readings[r];
    const auto start = [&](const std::string& note) {
      table.StartRow("inverse");
      table.Set("y", AsGiven(report.readAt, r, ShortestDecimal(reading.y)));
      table.SetNumber("x_min", report.xMin);
      table.SetNumber("x_max", report.xMax);
      table.Set("note", note);
    };
    if (reading.everyX || reading.roots.empty()) {
      start(reading.everyX ? "every x" : "none in the range");
    }
    for (const InverseRoot& root : reading.roots) {
      start(reading.intervals ? "" : "no degrees of freedom");
      table.SetNumber("x", root.x);
      table.SetNumber("low", root.low);
      table.SetNumber("high", root.high);
      if (reading.intervals) {
        table.SetFlag("low_unbounded", !root.low);
        table.SetFlag("high_unbounded", !root.high);
      }
    }
  }
}

}  // namespace polyreg

#include "fit/polynomial_export.h"

#include <gmpxx.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "exact/work_bounds.h"
#include "fit/decimal_field.h"
#include "report/report_json.h"

namespace polyreg {
namespace {

// The coefficients of t^j for x = centre + scale t: sum_k a_k (centre + scale t)^k.
std::vector<mpq_class> ShiftedCoefficients(const std::vector<Ratio>& exact, const mpq_class& centre,
                                           const mpq_class& scale) {
  const int n = static_cast<int>(exact.size());
  std::vector<mpq_class> shifted(n, 0);
  // Horner on polynomials of t: q = q * (centre + scale t) + a_k.
  for (int k = n - 1; k >= 0; --k) {
    std::vector<mpq_class> next(n, 0);
    for (int j = 0; j < n; ++j) {
      if (shifted[j] == 0) {
        continue;
      }
      next[j] += shifted[j] * centre;
      if (j + 1 < n) {
        next[j + 1] += shifted[j] * scale;
      }
    }
    next[0] += MpqOf(exact[k]);
    shifted = std::move(next);
  }
  return shifted;
}

// The error of the code's double evaluation anywhere in the range, |t| <=
// t: the coefficients rounded once (u |c_k|), Horner's 2n roundings
// (Higham's gamma_2n sum |c_k| |t|^k), and t's own rounding in x - centre
// where `shifted` (u |t| times the derivative's terms, sum k |c_k| |t|^k):
// u sum (2n + 2 + k) |c_k| t^k, a little generously. Infinite where a
// coefficient or the bound leaves the doubles.
double ErrorBound(const std::vector<mpq_class>& exact, const mpq_class& t) {
  const int n = static_cast<int>(exact.size()) - 1;
  mpq_class bound = 0;
  mpq_class power = 1;
  for (int k = 0; k <= n; ++k) {
    if (!std::isfinite(NearestDouble(exact[k]))) {
      return INFINITY;
    }
    bound += (2 * n + 2 + k) * abs(exact[k]) * power;
    power *= t;
  }
  return NearestDouble(mpq_class(bound / (mpz_class(1) << 53))) * (1 + 0x1p-50);
}

}  // namespace

double LargestInRange(const FitPolynomials& fit, double xMin, double xMax) {
  const double far = std::max(std::fabs(xMin), std::fabs(xMax));
  const int samples = 256 * EvaluationWork(fit, RatioOf(far)) <= kMostPlotWork ? 256 : 2;
  double largest = 0;
  for (int i = 0; i <= samples; ++i) {
    const double part = static_cast<double>(i) / samples;
    const double x = i == samples ? xMax : xMin * (1 - part) + xMax * part;
    largest = std::max(largest, std::fabs(NearestDouble(FittedValue(fit, RatioOf(x)))));
  }
  return largest;
}

namespace {

std::string Plain(double value) {
  return ShortestDecimal(value);
}

std::string SpreadsheetNumber(double value) {
  std::string text = Plain(value);
  std::replace(text.begin(), text.end(), 'e', 'E');
  return text;
}

// stoi removes the plus sign and leading zeros of the exponent: "1.5e-07" becomes "1.5 \times
// 10^{-7}".
std::string LatexNumber(double value) {
  const std::string text = Plain(value);
  const std::size_t e = text.find('e');
  if (e == std::string::npos) {
    return text;
  }
  const int exponent = std::stoi(text.substr(e + 1));
  return text.substr(0, e) + " \\times 10^{" + std::to_string(exponent) + "}";
}

struct Syntax {
  std::string (*number)(double);
  std::string times;  // between a factor and the variable
};

// ((c_n t + c_(n-1)) t + ..) t + c_0 over the variable's text.
std::string Horner(const std::vector<double>& c, const std::string& variable,
                   const Syntax& syntax) {
  // Needs at least one coefficient. With {1, -2, 3} the text grows from "3.0" to "3.0 * x - 2.0"
  // to "(3.0 * x - 2.0) * x + 1.0". A constant comes out as the bare number.
  const int n = static_cast<int>(c.size()) - 1;
  std::string expression = syntax.number(c[n]);
  for (int k = n - 1; k >= 0; --k) {
    // The first round has only a single number on the left, which needs no parentheses.
    if (k < n - 1) {
      expression = "(" + expression + ")";
    }
    // The sign moves into the operator, so that "+ -2.0" is not written. signbit also catches
    // negative zero, which a comparison with 0 would miss.
    const bool negative = std::signbit(c[k]);
    expression += syntax.times + variable + (negative ? " - " : " + ") +
                  syntax.number(negative ? -c[k] : c[k]);
  }
  return expression;
}

std::string Compact(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

// "(x - centre) / scale" in the language's operators.
std::string Argument(const ExportForm& form, const std::string& x, std::string (*number)(double)) {
  // A negative centre turns the subtraction into an addition: centre -5 and scale 4 give "(x +
  // 5.0) / 4.0".
  const bool negative = std::signbit(form.centre);
  return "(" + x + (negative ? " + " : " - ") + number(negative ? -form.centre : form.centre) +
         ") / " + number(form.scale);
}

std::string Json(const ExportForm& form) {
  nlohmann::ordered_json json;
  json["variable"] = form.shifted ? "t" : "x";
  json["centre"] = form.centre;
  json["scale"] = form.scale;
  json["coefficients"] = form.coefficients;
  json["coefficients_of_x"] = form.monomials;
  json["horner"] = Horner(form.coefficients, form.shifted ? "t" : "x", {CodeDecimal, " * "});
  // "t" is defined only when the form is shifted; otherwise the expression is in x and both
  // coefficient lists are equal.
  if (form.shifted) {
    json["t"] = Argument(form, "x", CodeDecimal);
  }
  return JsonText(json);
}

}  // namespace

// Names must match exactly, in lower case; any other gives an empty result, which the caller has
// to handle.
std::optional<ExportLanguage> ExportLanguageOf(std::string_view name) {
  if (name == "c") {
    return ExportLanguage::C;
  }
  if (name == "python") {
    return ExportLanguage::Python;
  }
  if (name == "js" || name == "javascript") {
    return ExportLanguage::JavaScript;
  }
  if (name == "spreadsheet") {
    return ExportLanguage::Spreadsheet;
  }
  if (name == "latex") {
    return ExportLanguage::Latex;
  }
  if (name == "json") {
    return ExportLanguage::Json;
  }
  return std::nullopt;
}

std::string CodeDecimal(double value) {
  std::string text = Plain(value);
  // "3" becomes "3.0". Infinity and NaN have neither a point nor an "e" in their usual spelling,
  // so without the finite test they would get a meaningless ".0".
  if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) {
    text += ".0";
  }
  return text;
}

std::optional<double> LargestAtPoints(const FitPolynomials& fit, const PointPass& pass,
                                      long long count, double xMin, double xMax,
                                      std::optional<std::string>& problem) {
  const double far = std::max(std::fabs(xMin), std::fabs(xMax));
  const double work = static_cast<double>(count) * EvaluationWork(fit, RatioOf(far));
  const long long stride = std::max(1LL, static_cast<long long>(std::ceil(work / kMostPlotWork)));
  long long i = 0;
  double largest = 0;
  problem = pass([&](const ScannedPoint& point) {
    if (i++ % stride == 0) {
      const Ratio x =
          RatioOf(ExactValue(point.x)) / RatioOf(mpz_class(std::to_string(point.xDivisor)));
      largest = std::max(largest, std::fabs(NearestDouble(FittedValue(fit, x))));
    }
  });
  if (problem) {
    return std::nullopt;
  }
  return largest;
}

ExportForm ExportFormOf(const std::vector<Ratio>& exact, double xMin, double xMax,
                        double largestValue) {
  ExportForm form;
  std::vector<mpq_class> monomials;
  for (const Ratio& c : exact) {
    monomials.push_back(MpqOf(c));
    form.monomials.push_back(NearestDouble(c));
  }
  form.coefficients = form.monomials;
  form.largestValue = largestValue;
  form.errorBound = ErrorBound(monomials, std::max(abs(mpq_class(xMin)), abs(mpq_class(xMax))));
  if (exact.size() < 2) {
    return form;
  }
  // In x where that keeps the promise; else in t = (x - centre) / scale,
  // |t| <= 1 across the range, where that has the smaller bound.
  if (std::isfinite(form.errorBound) && form.errorBound <= kExportPromise * form.largestValue) {
    return form;
  }
  const double centre = xMin / 2 + xMax / 2;
  const double half = xMax / 2 - xMin / 2;
  const double scale = half > 0 ? std::exp2(std::ceil(std::log2(half))) : 1;
  const std::vector<mpq_class> shifted =
      ShiftedCoefficients(exact, mpq_class(centre), mpq_class(scale));
  const double shiftedBound =
      ErrorBound(shifted, std::max(abs(mpq_class(xMin) - centre), abs(mpq_class(xMax) - centre)) /
                              mpq_class(scale));
  if (shiftedBound < form.errorBound) {
    form.shifted = true;
    form.centre = centre;
    form.scale = scale;
    form.errorBound = shiftedBound;
    form.coefficients.clear();
    for (const mpq_class& c : shifted) {
      form.coefficients.push_back(NearestDouble(c));
    }
  }
  return form;
}

std::optional<int> DigitsKept(const ExportForm& form) {
  if (!std::isfinite(form.errorBound)) {
    return 0;
  }
  if (form.errorBound <= kExportPromise * form.largestValue) {
    return std::nullopt;
  }
  const double relative = form.errorBound / form.largestValue;
  if (!std::isfinite(relative) || relative >= 1) {
    return 0;
  }
  return std::clamp(static_cast<int>(std::floor(-std::log10(relative))), 0, 17);
}

std::string ExportPolynomial(const ExportForm& form, ExportLanguage language) {
  const std::string t = form.shifted ? "t" : "x";
  const std::string code = Horner(form.coefficients, t, {CodeDecimal, " * "});
  switch (language) {
    case ExportLanguage::C:
      return "double polyreg_fit(double x) {\n" +
             (form.shifted ? "  const double t = " + Argument(form, "x", CodeDecimal) + ";\n"
                           : std::string()) +
             "  return " + code + ";\n}\n";
    case ExportLanguage::Python:
      return "def polyreg_fit(x):\n" +
             (form.shifted ? "    t = " + Argument(form, "x", CodeDecimal) + "\n" : std::string()) +
             "    return " + code + "\n";
    case ExportLanguage::JavaScript:
      return "function polyregFit(x) {\n" +
             (form.shifted ? "  const t = " + Argument(form, "x", CodeDecimal) + ";\n"
                           : std::string()) +
             "  return " + code + ";\n}\n";
    case ExportLanguage::Spreadsheet: {
      // A formula has no local variable, so the whole argument, such as "((A2-103)/4)", is
      // repeated wherever t would stand. The outer parentheses keep the division together as one
      // factor.
      const std::string cell =
          form.shifted ? std::string("(") + Compact(Argument(form, "A2", SpreadsheetNumber)) + ")"
                       : "A2";
      return std::string("=") + Compact(Horner(form.coefficients, cell, {SpreadsheetNumber, "*"})) +
             "\n";
    }
    case ExportLanguage::Latex: {
      std::string latex = "p(x) = " + Horner(form.coefficients, t, {LatexNumber, " "});
      if (form.shifted) {
        const bool negative = std::signbit(form.centre);
        latex += ", \\quad t = \\frac{x " + std::string(negative ? "+ " : "- ") +
                 LatexNumber(std::fabs(form.centre)) + "}{" + LatexNumber(form.scale) + "}";
      }
      return latex + "\n";
    }
    case ExportLanguage::Json:
      return Json(form);
  }
  return {};
}

}  // namespace polyreg

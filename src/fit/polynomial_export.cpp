#include "fit/polynomial_export.h"

#include <gmpxx.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "report/report_json.h"

namespace polyreg {
namespace {

// Three digits lost in double is still 13 kept.
constexpr long double kMostCancellation = 1e3L;
constexpr int kRangeSamples = 512;

// max over the range of sum |c_k x^k|, against the largest |p(x)| there.
long double Cancellation(const std::vector<double>& c, double xMin, double xMax) {
  long double terms = 0;
  long double largest = 0;
  for (int i = 0; i <= kRangeSamples; ++i) {
    const long double x = xMin + (static_cast<long double>(xMax) - xMin) * i / kRangeSamples;
    long double value = 0;
    long double size = 0;
    for (auto k = c.rbegin(); k != c.rend(); ++k) {
      value = value * x + *k;
      size = size * std::fabs(x) + std::fabs(*k);
    }
    terms = std::max(terms, size);
    largest = std::max(largest, std::fabs(value));
  }
  return largest == 0 ? (terms == 0 ? 1 : INFINITY) : terms / largest;
}

// The coefficients of t^j for x = centre + scale t: sum_k a_k (centre + scale t)^k.
std::vector<double> ShiftedCoefficients(const std::vector<Ratio>& exact, const mpq_class& centre,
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
  std::vector<double> rounded;
  for (const mpq_class& c : shifted) {
    rounded.push_back(NearestDouble(c));
  }
  return rounded;
}

std::string Plain(double value) {
  return ShortestDecimal(value);
}

std::string SpreadsheetNumber(double value) {
  std::string text = Plain(value);
  std::replace(text.begin(), text.end(), 'e', 'E');
  return text;
}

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
  const int n = static_cast<int>(c.size()) - 1;
  std::string expression = syntax.number(c[n]);
  for (int k = n - 1; k >= 0; --k) {
    if (k < n - 1) {
      expression = "(" + expression + ")";
    }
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
  if (form.shifted) {
    json["t"] = Argument(form, "x", CodeDecimal);
  }
  return JsonText(json);
}

}  // namespace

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
  if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) {
    text += ".0";
  }
  return text;
}

ExportForm ExportFormOf(const std::vector<Ratio>& exact, double xMin, double xMax) {
  ExportForm form;
  for (const Ratio& c : exact) {
    form.monomials.push_back(NearestDouble(c));
  }
  form.coefficients = form.monomials;
  if (exact.size() < 2 || Cancellation(form.monomials, xMin, xMax) <= kMostCancellation) {
    return form;
  }
  form.shifted = true;
  form.centre = xMin / 2 + xMax / 2;
  const double half = (xMax - xMin) / 2;
  form.scale = half > 0 ? std::exp2(std::ceil(std::log2(half))) : 1;
  form.coefficients = ShiftedCoefficients(exact, mpq_class(form.centre), mpq_class(form.scale));
  return form;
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

// The fitted polynomial as code (--export): C, Python, JavaScript, a
// spreadsheet formula, LaTeX or JSON, in Horner form, each coefficient in the
// shortest decimal that reads back as the correctly rounded double of the
// exact one.
//
// The printed coefficients are those of x^k. Where evaluating them in double
// would lose more than three digits somewhere in the data's range (their terms
// cancel: x far from 0 at a high order, as in the NIST set Filip), the export
// is written in t = (x - centre) / scale instead, centre a double near the
// middle of the range and scale a power of two, so that t is exact but for one
// rounding and the coefficients of t^k, each the exact value rounded once,
// keep every digit. JSON carries both.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exact/ratio.h"

namespace polyreg {

enum class ExportLanguage { C, Python, JavaScript, Spreadsheet, Latex, Json };

std::optional<ExportLanguage> ExportLanguageOf(std::string_view name);

// p(x) = sum coefficients[k] t^k with t = (x - centre) / scale.
struct ExportForm {
  bool shifted = false;  // false: centre 0, scale 1, t = x
  double centre = 0;
  double scale = 1;
  std::vector<double> coefficients;  // of t^k, each rounded once
  std::vector<double> monomials;     // of x^k, each rounded once
};

// From the exact coefficients of x^0 .. x^order and the data's range.
ExportForm ExportFormOf(const std::vector<Ratio>& exact, double xMin, double xMax);

std::string ExportPolynomial(const ExportForm& form, ExportLanguage language);

// The shortest decimal that reads back as `value`, with a '.' or an exponent
// (so that no language takes it for an integer).
std::string CodeDecimal(double value);

}  // namespace polyreg

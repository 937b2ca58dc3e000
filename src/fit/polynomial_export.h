// The fitted polynomial as code (--export): C, Python, JavaScript, a
// spreadsheet formula, LaTeX or JSON, in Horner form, each coefficient in the
// shortest decimal that reads back as the correctly rounded double of the
// exact one.
//
// The code is the one of two forms whose evaluation in doubles has the
// smaller bound on its error anywhere in the data's range: in x, or in
// t = (x - centre) / scale, centre a double at the middle of the range and
// scale a power of two (t exact but for one rounding), whose coefficients do
// not cancel where x lies far from 0 at a high order (as in the NIST set
// Filip). Each coefficient is the exact one rounded once; JSON carries both.
// The bound (Higham's for Horner's rule, with the coefficients' and t's own
// roundings) against the largest |p| in the range is the promise: within
// kExportPromise of it, or the digits it keeps are told (DigitsKept).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exact/fit_polynomials.h"
#include "exact/ratio.h"
#include "fit/data_input.h"

namespace polyreg {

enum class ExportLanguage { C, Python, JavaScript, Spreadsheet, Latex, Json };

std::optional<ExportLanguage> ExportLanguageOf(std::string_view name);

// The accuracy the code promises: every value it computes in doubles in the
// data's range within 10^-12 of the largest |p| there.
inline constexpr double kExportPromise = 1e-12;

// p(x) = sum coefficients[k] t^k with t = (x - centre) / scale.
struct ExportForm {
  bool shifted = false;  // false: centre 0, scale 1, t = x
  double centre = 0;
  double scale = 1;
  std::vector<double> coefficients;  // of t^k, each rounded once
  std::vector<double> monomials;     // of x^k, each rounded once
  double errorBound = 0;             // of a double evaluation of the code in the range
  double largestValue = 0;           // of |p| in the range, at least
};

// From the exact coefficients of x^0 .. x^order, the data's range and the
// largest |p| the promise is measured against (LargestAtPoints; without the
// points, LargestInRange).
ExportForm ExportFormOf(const std::vector<Ratio>& exact, double xMin, double xMax,
                        double largestValue);

// The largest |p| at 257 x across [xMin, xMax] (at its ends and middle only,
// where more would be more work than a plot's), a lower bound of that over the
// range.
double LargestInRange(const FitPolynomials& fit, double xMin, double xMax);

// The largest |p| at the points of a pass over the data (`count` of them in
// [xMin, xMax]), each exact value rounded once: at every point, or at every
// k-th where all would be more work than a plot's (exact/work_bounds.h), a
// lower bound then. None, with the pass's problem, where the pass failed.
std::optional<double> LargestAtPoints(const FitPolynomials& fit, const PointPass& pass,
                                      long long count, double xMin, double xMax,
                                      std::optional<std::string>& problem);

// None where the code keeps the promise; else how many significant digits
// of the largest |p| in the range its double evaluation keeps (0 to 17).
std::optional<int> DigitsKept(const ExportForm& form);

std::string ExportPolynomial(const ExportForm& form, ExportLanguage language);

// The shortest decimal that reads back as `value`, with a '.' or an exponent
// (so that no language takes it for an integer).
std::string CodeDecimal(double value);

}  // namespace polyreg

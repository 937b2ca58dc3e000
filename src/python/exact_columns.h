// The values Python hands the module, each as the exact number it is: text
// (str, int, decimal.Decimal) as the decimal it writes, read by the data
// file's own scanner with its limits; float as its binary value; Fraction as
// itself. A column keeps them in the cheapest form that holds all of its
// values exactly, and its points' sums come from the accumulator of that form
// (exact/exact_moments.h), summed on several threads and merged.
#pragma once

#include <gmpxx.h>
#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <vector>

#include "exact/exact_moments.h"
#include "fit/data_reader.h"

namespace polyreg::python {

// The form of a column: every value decimal text, every value a double, or
// exact rationals (Fractions, and columns that mix kinds).
enum class ColumnKind { Decimal, Double, Rational };

struct ExactColumn {
  std::string name;  // "x", "y", "sigma": for messages
  ColumnKind kind = ColumnKind::Decimal;
  std::vector<std::string> texts;  // Decimal: each value's text (the numbers view them)
  std::vector<DecimalNumber> decimals;
  std::vector<double> doubles;
  std::vector<mpq_class> rationals;

  std::size_t Size() const;
  mpq_class ExactAt(std::size_t i) const;
  double NearestAt(std::size_t i) const;  // the nearest double, correctly rounded
};

// Python's values as a column: a numpy array of float64 copied whole (the
// column keeps its own values: the array may change after the fit), any
// other sequence element by element. ValueError for a value
// that is not finite, text that is no number (with the data file's message),
// TypeError for what cannot be a number; each naming the index.
ExactColumn ColumnOf(const pybind11::handle& values, const std::string& name);

// ValueError for a sigma that is not above 0.
void CheckSigmas(const ExactColumn& sigma);

// The three columns in one form: the cheapest all of them have (a Decimal
// and a Double column become Rational).
void MakeAlike(ExactColumn& x, ExactColumn& y, std::optional<ExactColumn>& sigma);

// The exact sums of the points, on `threads` threads; the GIL is not needed.
IntegerMoments SumsOf(const ExactColumn& x, const ExactColumn& y,
                      const std::optional<ExactColumn>& sigma, int order, int threads);

// A value as a Python number is handed: exact.
mpq_class ExactNumber(const pybind11::handle& value, const std::string& what);

// The point i as the data reader hands points to a second pass.
class PointScanner {
 public:
  PointScanner(const ExactColumn& x, const ExactColumn& y, const std::optional<ExactColumn>& sigma);
  ScannedPoint At(std::size_t i);

 private:
  DecimalNumber NumberAt(const ExactColumn& column, std::size_t i, std::string& text);

  const ExactColumn& x_;
  const ExactColumn& y_;
  const std::optional<ExactColumn>& sigma_;
  std::string xText_, yText_, sigmaText_;
};

}  // namespace polyreg::python

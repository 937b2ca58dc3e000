#include "python/exact_columns.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "exact/moment_merge.h"
#include "exact/ratio.h"
#include "exact/rational_moments.h"
#include "exact/weighted_moments.h"
#include "fit/analysis_options.h"
#include "fit/decimal_field.h"
#include "report/report_json.h"

namespace polyreg::python {
namespace {

namespace py = pybind11;

// Fewer points than this a thread are summed on one.
constexpr std::size_t kPointsPerThread = std::size_t{1} << 16;

std::string Where(const std::string& name, std::size_t i) {
  return name + "[" + std::to_string(i) + "]";
}

// The data file's words for text that does not read.
[[noreturn]] void RefuseText(FieldScan scan, const std::string& where, std::string_view text) {
  const std::string shown = "'" + Escaped(text) + "'";
  switch (scan) {
    case FieldScan::OutOfRange:
      throw py::value_error(where + " " + shown +
                            " is beyond the magnitudes this program takes (1e-308 to 1e308)");
    case FieldScan::TooManyDigits:
      throw py::value_error(where + " " + shown + " has more than " +
                            std::to_string(kMostSignificantDigits) +
                            " significant digits, the most a number may have");
    default:
      throw py::value_error(where + " is not a number: " + shown);
  }
}

bool IsDecimalType(const py::handle& value) {
  static const py::object decimal = py::module_::import("decimal").attr("Decimal");
  return py::isinstance(value, decimal);
}

bool IsRationalType(const py::handle& value) {
  static const py::object rational = py::module_::import("numbers").attr("Rational");
  return py::isinstance(value, rational);
}

bool IsRealType(const py::handle& value) {
  static const py::object real = py::module_::import("numbers").attr("Real");
  return py::isinstance(value, real);
}

// What a value is: text that reads as a decimal, a double, or a rational.
enum class ValueKind { Text, Double, Rational };

struct Value {
  ValueKind kind = ValueKind::Text;
  std::string text;    // Text
  double number = 0;   // Double
  mpq_class rational;  // Rational
};

Value ValueOf(const py::handle& value, const std::string& where) {
  Value out;
  if (py::isinstance<py::str>(value)) {
    out.text = value.cast<std::string>();
  } else if (py::isinstance<py::bool_>(value) || py::isinstance<py::int_>(value) ||
             py::hasattr(value, "__index__")) {
    out.text = py::str(py::int_(py::reinterpret_borrow<py::object>(value))).cast<std::string>();
  } else if (py::isinstance<py::float_>(value) || (IsRealType(value) && !IsRationalType(value))) {
    out.kind = ValueKind::Double;
    out.number = py::float_(py::reinterpret_borrow<py::object>(value)).cast<double>();
    if (!std::isfinite(out.number)) {
      throw py::value_error(where + " is not finite: " + py::repr(value).cast<std::string>());
    }
  } else if (IsDecimalType(value)) {
    if (!value.attr("is_finite")().cast<bool>()) {
      throw py::value_error(where + " is not finite: " + py::repr(value).cast<std::string>());
    }
    out.text = py::str(value).cast<std::string>();
  } else if (IsRationalType(value)) {
    out.kind = ValueKind::Rational;
    const std::string num = py::str(value.attr("numerator")).cast<std::string>();
    const std::string den = py::str(value.attr("denominator")).cast<std::string>();
    out.rational = mpq_class(mpz_class(num, 10), mpz_class(den, 10));
    out.rational.canonicalize();
  } else {
    throw py::type_error(where + ": " +
                         py::str(py::type::of(value).attr("__name__")).cast<std::string>() +
                         " cannot be a number");
  }
  return out;
}

// The exact value of a text, read as the data file reads a field.
mpq_class TextValue(const std::string& text, const std::string& where) {
  DecimalNumber number;
  const FieldScan scan = ScanDecimal(text, '.', number);
  if (scan != FieldScan::Number) {
    RefuseText(scan, where, text);
  }
  return ExactValue(number);
}

void AddDecimal(ExactColumn& column, std::string text, std::size_t i) {
  column.texts.push_back(std::move(text));
  DecimalNumber number;
  const FieldScan scan = ScanDecimal(column.texts.back(), '.', number);
  if (scan != FieldScan::Number) {
    RefuseText(scan, Where(column.name, i), column.texts.back());
  }
  column.decimals.push_back(number);
}

ExactColumn DoubleArray(const py::array_t<double>& array, const std::string& name) {
  ExactColumn column;
  column.name = name;
  column.kind = ColumnKind::Double;
  const auto values = array.unchecked<1>();
  column.doubles.resize(static_cast<std::size_t>(values.shape(0)));
  for (py::ssize_t i = 0; i < values.shape(0); ++i) {
    const double v = values(i);
    if (!std::isfinite(v)) {
      throw py::value_error(Where(name, static_cast<std::size_t>(i)) + " is not finite: " +
                            (std::isnan(v) ? "nan"
                             : v > 0       ? "inf"
                                           : "-inf"));
    }
    column.doubles[static_cast<std::size_t>(i)] = v;
  }
  return column;
}

// Chunks of [0, count) for up to `threads` threads.
std::vector<std::pair<std::size_t, std::size_t>> Chunks(std::size_t count, int threads) {
  const std::size_t most = std::max<std::size_t>(1, count / kPointsPerThread);
  const std::size_t parts =
      std::min<std::size_t>(most, static_cast<std::size_t>(std::max(1, threads)));
  std::vector<std::pair<std::size_t, std::size_t>> chunks;
  for (std::size_t p = 0; p < parts; ++p) {
    chunks.emplace_back(count * p / parts, count * (p + 1) / parts);
  }
  return chunks;
}

IntegerMoments ChunkSums(const ExactColumn& x, const ExactColumn& y,
                         const std::optional<ExactColumn>& sigma, int order, std::size_t first,
                         std::size_t last) {
  switch (x.kind) {
    case ColumnKind::Decimal:
      if (sigma) {
        WeightedMomentAccumulator sums(order);
        for (std::size_t i = first; i < last; ++i) {
          sums.Add(x.decimals[i], y.decimals[i], sigma->decimals[i]);
        }
        return sums.Moments();
      } else {
        MomentAccumulator sums(order);
        for (std::size_t i = first; i < last; ++i) {
          sums.Add(x.decimals[i], y.decimals[i]);
        }
        return sums.Moments();
      }
    case ColumnKind::Double:
      if (sigma) {
        WeightedMomentAccumulator sums(order, kMostSigmaGroups, MomentUnit::Binary);
        for (std::size_t i = first; i < last; ++i) {
          sums.Add(x.doubles[i], y.doubles[i], sigma->doubles[i]);
        }
        return sums.Moments();
      } else {
        MomentAccumulator sums(order, MomentUnit::Binary);
        for (std::size_t i = first; i < last; ++i) {
          sums.Add(x.doubles[i], y.doubles[i]);
        }
        return sums.Moments();
      }
    case ColumnKind::Rational:
      break;
  }
  const auto part = [&](const ExactColumn& column) {
    return std::span<const mpq_class>(column.rationals).subspan(first, last - first);
  };
  return MomentsOfRationals(part(x), part(y), sigma ? part(*sigma) : std::span<const mpq_class>{},
                            order);
}

void ToRational(ExactColumn& column) {
  if (column.kind == ColumnKind::Rational) {
    return;
  }
  column.rationals.reserve(column.Size());
  for (std::size_t i = 0; i < column.Size(); ++i) {
    column.rationals.push_back(column.ExactAt(i));
  }
  column.kind = ColumnKind::Rational;
  column.texts.clear();
  column.decimals.clear();
  column.doubles.clear();
}

}  // namespace

std::size_t ExactColumn::Size() const {
  switch (kind) {
    case ColumnKind::Decimal:
      return decimals.size();
    case ColumnKind::Double:
      return doubles.size();
    case ColumnKind::Rational:
      return rationals.size();
  }
  return 0;
}

mpq_class ExactColumn::ExactAt(std::size_t i) const {
  switch (kind) {
    case ColumnKind::Decimal:
      return ExactValue(decimals[i]);
    case ColumnKind::Double:
      return mpq_class(doubles[i]);
    case ColumnKind::Rational:
      break;
  }
  return rationals[i];
}

double ExactColumn::NearestAt(std::size_t i) const {
  switch (kind) {
    case ColumnKind::Decimal:
      return NearestDouble(decimals[i]);
    case ColumnKind::Double:
      return doubles[i];
    case ColumnKind::Rational:
      break;
  }
  return NearestDouble(Ratio{rationals[i].get_num(), rationals[i].get_den()});
}

ExactColumn ColumnOf(const py::handle& values, const std::string& name) {
  if (py::isinstance<py::array>(values)) {
    const auto array = py::reinterpret_borrow<py::array>(values);
    if (array.ndim() != 1) {
      throw py::value_error(name + " is not one-dimensional: its shape has " +
                            std::to_string(array.ndim()) + " dimensions");
    }
    if (array.dtype().is(py::dtype::of<double>())) {
      return DoubleArray(py::array_t<double>(array), name);
    }
  }
  const py::sequence sequence =
      py::isinstance<py::sequence>(values) && !py::isinstance<py::str>(values)
          ? py::reinterpret_borrow<py::sequence>(values)
          : py::sequence(py::list(py::reinterpret_borrow<py::object>(values)));
  const std::size_t count = py::len(sequence);
  std::vector<Value> read;
  read.reserve(count);
  bool texts = true;
  bool doubles = true;
  for (std::size_t i = 0; i < count; ++i) {
    read.push_back(ValueOf(sequence[i], Where(name, i)));
    texts = texts && read.back().kind == ValueKind::Text;
    doubles = doubles && read.back().kind == ValueKind::Double;
  }
  ExactColumn column;
  column.name = name;
  if (texts) {
    column.kind = ColumnKind::Decimal;
    column.texts.reserve(count);  // the numbers view the texts: never moved
    column.decimals.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      AddDecimal(column, std::move(read[i].text), i);
    }
  } else if (doubles) {
    column.kind = ColumnKind::Double;
    for (const Value& value : read) {
      column.doubles.push_back(value.number);
    }
  } else {
    column.kind = ColumnKind::Rational;
    for (std::size_t i = 0; i < count; ++i) {
      switch (read[i].kind) {
        case ValueKind::Text:
          column.rationals.push_back(TextValue(read[i].text, Where(name, i)));
          break;
        case ValueKind::Double:
          column.rationals.emplace_back(read[i].number);
          break;
        case ValueKind::Rational:
          column.rationals.push_back(read[i].rational);
          break;
      }
    }
  }
  return column;
}

void CheckSigmas(const ExactColumn& sigma) {
  for (std::size_t i = 0; i < sigma.Size(); ++i) {
    const bool positive =
        sigma.kind == ColumnKind::Double ? sigma.doubles[i] > 0
        : sigma.kind == ColumnKind::Decimal
            ? !sigma.decimals[i].negative && !SignificantDigits(sigma.decimals[i]).empty()
            : sigma.rationals[i] > 0;
    if (!positive) {
      const std::string shown = sigma.kind == ColumnKind::Decimal ? sigma.texts[i]
                                : sigma.kind == ColumnKind::Double
                                    ? ShortestDecimal(sigma.doubles[i])
                                    : sigma.rationals[i].get_str(10);
      throw py::value_error(Where(sigma.name, i) + " must be above 0, not " + shown);
    }
  }
}

void MakeAlike(ExactColumn& x, ExactColumn& y, std::optional<ExactColumn>& sigma) {
  const bool alike = x.kind == y.kind && (!sigma || sigma->kind == x.kind);
  if (!alike || x.kind == ColumnKind::Rational) {
    ToRational(x);
    ToRational(y);
    if (sigma) {
      ToRational(*sigma);
    }
  }
}

IntegerMoments SumsOf(const ExactColumn& x, const ExactColumn& y,
                      const std::optional<ExactColumn>& sigma, int order, int threads) {
  const auto chunks = Chunks(x.Size(), threads);
  std::vector<IntegerMoments> parts(chunks.size());
  std::vector<std::thread> workers;
  for (std::size_t c = 1; c < chunks.size(); ++c) {
    workers.emplace_back(
        [&, c] { parts[c] = ChunkSums(x, y, sigma, order, chunks[c].first, chunks[c].second); });
  }
  parts[0] = ChunkSums(x, y, sigma, order, chunks[0].first, chunks[0].second);
  for (std::thread& worker : workers) {
    worker.join();
  }
  IntegerMoments sums = MergeMoments(parts);
  sums.weighted = sigma.has_value();
  return sums;
}

mpq_class ExactNumber(const py::handle& value, const std::string& what) {
  const Value read = ValueOf(value, what);
  switch (read.kind) {
    case ValueKind::Text:
      return TextValue(read.text, what);
    case ValueKind::Double:
      return mpq_class(read.number);
    case ValueKind::Rational:
      break;
  }
  return read.rational;
}

PointScanner::PointScanner(const ExactColumn& x, const ExactColumn& y,
                           const std::optional<ExactColumn>& sigma)
    : x_(x), y_(y), sigma_(sigma) {}

DecimalNumber PointScanner::NumberAt(const ExactColumn& column, std::size_t i, std::string& text) {
  if (column.kind == ColumnKind::Decimal) {
    return column.decimals[i];
  }
  // A double is a decimal: its digits exactly. Another rational is none: its
  // first kPassDigits significant digits, rounded (more than any pass keeps).
  constexpr long kPassDigits = 80;
  const mpq_class value = column.ExactAt(i);
  DecimalNumber number;
  number.negative = value < 0;
  if (value == 0) {
    text = "0";
  } else {
    mpz_class den = value.get_den();
    const long twos =
        static_cast<long>(mpz_remove(den.get_mpz_t(), den.get_mpz_t(), mpz_class(2).get_mpz_t()));
    const long fives =
        static_cast<long>(mpz_remove(den.get_mpz_t(), den.get_mpz_t(), mpz_class(5).get_mpz_t()));
    long decimals = std::max(twos, fives);
    if (den != 1) {
      const long magnitude = static_cast<long>(mpz_sizeinbase(value.get_num_mpz_t(), 10)) -
                             static_cast<long>(mpz_sizeinbase(value.get_den_mpz_t(), 10));
      decimals = kPassDigits - magnitude;
    }
    mpz_class scaled = abs(value.get_num());
    mpz_class divisor = value.get_den();
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(std::labs(decimals)));
    if (decimals >= 0) {
      scaled *= power;
    } else {
      divisor *= power;
    }
    mpz_class quotient;
    mpz_class remainder;
    mpz_fdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), scaled.get_mpz_t(),
                divisor.get_mpz_t());
    if (2 * remainder >= divisor) {
      ++quotient;
    }
    text = quotient.get_str(10);
    number.exponent = static_cast<int>(-decimals);
  }
  number.integer = text;
  return number;
}

ScannedPoint PointScanner::At(std::size_t i) {
  ScannedPoint point;
  point.line = static_cast<long long>(i) + 1;
  point.x = NumberAt(x_, i, xText_);
  point.y = NumberAt(y_, i, yText_);
  if (sigma_) {
    point.sigma = NumberAt(*sigma_, i, sigmaText_);
  }
  // Rationals that are no decimals are also handed exactly (the residuals
  // take them so); the three columns are of one kind.
  if (x_.kind == ColumnKind::Rational) {
    point.exactX = &x_.rationals[i];
    point.exactY = &y_.rationals[i];
    point.exactSigma = sigma_ ? &sigma_->rationals[i] : nullptr;
  }
  return point;
}

}  // namespace polyreg::python

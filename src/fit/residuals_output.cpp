#include "fit/residuals_output.h"

#include <algorithm>
#include <cmath>

#include "exact/exact_moments.h"
#include "exact/residuals.h"
#include "fit/text_number.h"
#include "fit/text_table.h"
#include "report/report_json.h"

namespace polyreg {
namespace {

// Rows are gathered to about this size before each write.
constexpr std::size_t kWriteSize = 1 << 16;

// The exact decimal of the data, every digit of it, in the form the other
// columns have (std::to_chars's: fixed or scientific, whichever is shorter,
// fixed on a tie), so that each row names its point exactly.
void AppendDecimal(std::string& out, const DecimalNumber& number) {
  std::string digits = SignificantDigits(number);
  if (digits.empty()) {
    out += '0';
    return;
  }
  long exponent = number.exponent;  // value = digits 10^exponent
  const std::size_t last = digits.find_last_not_of('0');
  exponent += static_cast<long>(digits.size() - 1 - last);
  digits.resize(last + 1);
  const long n = static_cast<long>(digits.size());
  std::string fixed;
  if (exponent >= 0) {
    fixed = digits + std::string(static_cast<std::size_t>(exponent), '0');
  } else if (n > -exponent) {
    fixed = digits.substr(0, static_cast<std::size_t>(n + exponent)) + "." +
            digits.substr(static_cast<std::size_t>(n + exponent));
  } else {
    fixed = "0." + std::string(static_cast<std::size_t>(-exponent - n), '0') + digits;
  }
  const long power = n - 1 + exponent;
  std::string scientific = digits.substr(0, 1);
  if (n > 1) {
    scientific += "." + digits.substr(1);
  }
  const std::string magnitude = std::to_string(std::labs(power));
  scientific +=
      std::string(power < 0 ? "e-" : "e+") + (magnitude.size() < 2 ? "0" : "") + magnitude;
  if (number.negative) {
    out += '-';
  }
  out += scientific.size() < fixed.size() ? scientific : fixed;
}

// A value handed as a rational: its decimal where it has one (exactly), else
// its nearest double.
void AppendValue(std::string& out, const DecimalNumber& number, const mpq_class* exact) {
  if (exact != nullptr) {
    mpz_class den = exact->get_den();
    for (const unsigned long prime : {2UL, 5UL}) {
      mpz_remove(den.get_mpz_t(), den.get_mpz_t(), mpz_class(prime).get_mpz_t());
    }
    if (den != 1) {
      out += ShortestDecimal(NearestDouble(*exact));
      return;
    }
  }
  AppendDecimal(out, number);
}

// Empty where the value does not exist; one beyond the doubles is inf or
// -inf, as the text says it.
std::string Cell(const std::optional<double>& value) {
  return value ? ShortestDecimal(*value) : std::string();
}

// Keeps the `kMostNotablePoints` of largest magnitude beyond `mark`.
void Consider(std::vector<NotablePoint>& kept, const NotablePoint& point, double mark) {
  if (!(std::fabs(point.value) > mark)) {
    return;
  }
  const auto larger = [](const NotablePoint& a, const NotablePoint& b) {
    return std::fabs(a.value) > std::fabs(b.value);
  };
  kept.insert(std::upper_bound(kept.begin(), kept.end(), point, larger), point);
  if (kept.size() > kMostNotablePoints) {
    kept.pop_back();
  }
}

std::string NotableTable(const std::vector<NotablePoint>& points, const std::string& what,
                         int digits) {
  TextTable table{{{"line", "x", "y", what}}, {true}};
  for (const NotablePoint& p : points) {
    table.rows.push_back({std::to_string(p.line), TextNumber(p.x, digits), TextNumber(p.y, digits),
                          TextNumber(p.value, digits)});
  }
  return TableText(table);
}

}  // namespace

std::optional<std::string> WriteResiduals(const AnalysedFit& fit, bool weighted,
                                          const PointPass& pass,
                                          const std::function<bool(std::string_view)>& write,
                                          ResidualSummary& summary) {
  const ResidualDiagnostics diagnostics(fit.basis, fit.polynomials, fit.model);
  summary = ResidualSummary{};
  summary.points = fit.basis.count;
  summary.cooksMark = summary.points > 0 ? 4.0 / static_cast<double>(summary.points) : 0;
  std::string buffer =
      "x,y,fitted,residual,leverage,standardized_residual,studentized_residual,cooks_distance";
  buffer += weighted ? ",sigma,normalized_residual\n" : "\n";
  bool writing = true;
  const std::optional<std::string> problem = pass([&](const ScannedPoint& point) {
    const PointResidual r = point.exactX != nullptr
                                ? diagnostics.Of(*point.exactX, *point.exactY, point.exactSigma)
                                : diagnostics.Of(point.x, point.y, point.sigma, point.xDivisor);
    if (writing) {
      // x of dates is a number of days (or of another unit): no decimal.
      if (point.xDivisor == 1) {
        AppendValue(buffer, point.x, point.exactX);
      } else {
        buffer += ShortestDecimal(PointX(point));
      }
      buffer += ',';
      AppendValue(buffer, point.y, point.exactY);
      buffer += "," + ShortestDecimal(r.fitted) + "," + ShortestDecimal(r.residual) + "," +
                ShortestDecimal(r.leverage) + "," + Cell(r.standardized) + "," +
                Cell(r.studentized) + "," + Cell(r.cooksDistance);
      if (weighted) {
        buffer += ',';
        if (point.sigma) {
          AppendValue(buffer, *point.sigma, point.exactSigma);
        }
        buffer += "," + Cell(r.normalized);
      }
      buffer += '\n';
      if (buffer.size() >= kWriteSize) {
        writing = write(buffer);
        buffer.clear();
      }
    }
    // The doubles of x and y only for the points of note (they cost).
    const bool studentized = r.studentized && std::fabs(*r.studentized) > kStudentizedMark;
    const bool cooks = r.cooksDistance && *r.cooksDistance > summary.cooksMark;
    if (studentized || cooks) {
      const PointValues values = ValuesOf(point);
      if (studentized) {
        Consider(summary.studentized, {point.line, values.x, values.y, *r.studentized},
                 kStudentizedMark);
      }
      if (cooks) {
        Consider(summary.cooksDistance, {point.line, values.x, values.y, *r.cooksDistance},
                 summary.cooksMark);
      }
    }
  });
  if (writing && !buffer.empty()) {
    write(buffer);
  }
  return problem;
}

std::string ResidualSummaryText(const ResidualSummary& summary, int digits) {
  const std::string cooksMark = "4/n = " + TextNumber(summary.cooksMark, digits);
  if (summary.studentized.empty() && summary.cooksDistance.empty()) {
    return "\nNo point of note: none has |studentized residual| > 3,\nnone Cook's distance > " +
           cooksMark + ".\n";
  }
  std::string out;
  if (!summary.studentized.empty()) {
    out += "\nThe largest |studentized residual| above 3:\n" +
           NotableTable(summary.studentized, "studentized residual", digits);
  }
  if (!summary.cooksDistance.empty()) {
    out += "\nThe largest Cook's distance above " + cooksMark + ":\n" +
           NotableTable(summary.cooksDistance, "Cook's distance", digits);
  }
  return out;
}

}  // namespace polyreg

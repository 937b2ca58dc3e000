#include "fit/residuals_output.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "exact/exact_moments.h"
#include "exact/residuals.h"
#include "fit/point_batch.h"
#include "fit/text_number.h"
#include "fit/text_table.h"
#include "report/report_json.h"

namespace polyreg {
namespace {

// Rows are gathered to about this size before each write.
constexpr std::size_t kWriteSize = 1 << 16;

constexpr const char* kResidualsHeader =
    "x,y,fitted,residual,leverage,standardized_residual,studentized_residual,cooks_distance";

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

namespace {

PointResidual Diagnose(const ResidualDiagnostics& diagnostics, const ScannedPoint& point) {
  return point.exactX != nullptr ? diagnostics.Of(*point.exactX, *point.exactY, point.exactSigma)
                                 : diagnostics.Of(point.x, point.y, point.sigma, point.xDivisor);
}

void AppendRow(std::string& out, const ScannedPoint& point, const PointResidual& r, bool weighted) {
  // x of dates is a number of days (or of another unit): no decimal.
  if (point.xDivisor == 1) {
    AppendValue(out, point.x, point.exactX);
  } else {
    out += ShortestDecimal(PointX(point));
  }
  out += ',';
  AppendValue(out, point.y, point.exactY);
  out += "," + ShortestDecimal(r.fitted) + "," + ShortestDecimal(r.residual) + "," +
         ShortestDecimal(r.leverage) + "," + Cell(r.standardized) + "," + Cell(r.studentized) +
         "," + Cell(r.cooksDistance);
  if (weighted) {
    out += ',';
    if (point.sigma) {
      AppendValue(out, *point.sigma, point.exactSigma);
    }
    out += "," + Cell(r.normalized);
  }
  out += '\n';
}

// The point among those of note, if it is one.
void Note(ResidualSummary& summary, const ScannedPoint& point, const PointResidual& r) {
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
}

// The table's text, written as it grows past kWriteSize; after a write that
// failed, nothing more.
struct Table {
  const std::function<bool(std::string_view)>& write;
  std::string buffer;
  bool writing = true;

  void Append(std::string_view rows) {
    if (!writing) {
      return;
    }
    buffer.append(rows);
    if (buffer.size() >= kWriteSize) {
      writing = write(buffer);
      buffer.clear();
    }
  }
  void Flush() {
    if (writing && !buffer.empty()) {
      writing = write(buffer);
    }
  }
};

// Points a thread diagnoses in each batch: some 5 ms of work each, against
// some 50 us to start a thread, and a few hundred kilobytes of rows.
constexpr std::size_t kPointsPerThread = 2048;

// The rows of a pass on `jobs` threads: the points in batches, each batch cut
// into a slice a thread, every thread with diagnostics of its own, a batch
// worked on while the pass reads the next; rows and points of note taken in
// file order, so that the table is the same for every number of threads.
class ParallelRows {
 public:
  ParallelRows(const AnalysedFit& fit, bool weighted, int jobs, Table& table,
               ResidualSummary& summary)
      : weighted_(weighted), table_(table), summary_(summary) {
    for (int i = 0; i < jobs; ++i) {
      diagnostics_.push_back(
          std::make_unique<ResidualDiagnostics>(fit.basis, fit.polynomials, fit.model));
    }
    for (Work& work : works_) {
      work.rows.resize(diagnostics_.size());
    }
  }
  ~ParallelRows() {
    Join();
  }
  ParallelRows(const ParallelRows&) = delete;
  ParallelRows& operator=(const ParallelRows&) = delete;

  void Add(const ScannedPoint& point) {
    Work& filling = works_[filling_];
    filling.points.Add(point);
    if (filling.points.Size() == kPointsPerThread * diagnostics_.size()) {
      Finish(works_[1 - filling_]);
      Launch(filling);
      filling_ = 1 - filling_;
    }
  }

  // The last batches.
  void End() {
    Finish(works_[1 - filling_]);
    Launch(works_[filling_]);
    Finish(works_[filling_]);
  }

 private:
  struct Work {
    PointBatch points;
    std::vector<PointResidual> results;
    std::vector<std::string> rows;  // a slice's each
    bool launched = false;
  };

  void Launch(Work& work) {
    const std::size_t count = work.points.Size();
    work.results.resize(count);
    const std::size_t slices = diagnostics_.size();
    const std::size_t slice = (count + slices - 1) / slices;
    for (std::size_t t = 0; t < slices; ++t) {
      work.rows[t].clear();
      const std::size_t begin = std::min(count, t * slice);
      const std::size_t end = std::min(count, begin + slice);
      if (begin == end) {
        continue;
      }
      threads_.emplace_back([this, &work, t, begin, end] {
        for (std::size_t i = begin; i < end; ++i) {
          const ScannedPoint point = work.points.At(i);
          work.results[i] = Diagnose(*diagnostics_[t], point);
          AppendRow(work.rows[t], point, work.results[i], weighted_);
        }
      });
    }
    work.launched = true;
  }

  void Join() {
    for (std::thread& thread : threads_) {
      thread.join();
    }
    threads_.clear();
  }

  void Finish(Work& work) {
    if (!work.launched) {
      return;
    }
    Join();
    for (const std::string& rows : work.rows) {
      table_.Append(rows);
    }
    for (std::size_t i = 0; i < work.points.Size(); ++i) {
      Note(summary_, work.points.At(i), work.results[i]);
    }
    work.points.Clear();
    work.launched = false;
  }

  bool weighted_;
  Table& table_;
  ResidualSummary& summary_;
  std::vector<std::unique_ptr<ResidualDiagnostics>> diagnostics_;
  Work works_[2];
  int filling_ = 0;
  std::vector<std::thread> threads_;
};

}  // namespace

std::optional<std::string> WriteResiduals(const AnalysedFit& fit, bool weighted,
                                          const PointPass& pass,
                                          const std::function<bool(std::string_view)>& write,
                                          ResidualSummary& summary, int jobs) {
  summary = ResidualSummary{};
  summary.points = fit.basis.count;
  summary.cooksMark = summary.points > 0 ? 4.0 / static_cast<double>(summary.points) : 0;
  Table table{write, "", true};
  table.Append(weighted ? kResidualsHeader + std::string(",sigma,normalized_residual\n")
                        : kResidualsHeader + std::string("\n"));
  std::optional<std::string> problem;
  if (jobs > 1 && summary.points > static_cast<long long>(kPointsPerThread)) {
    ParallelRows rows(fit, weighted, jobs, table, summary);
    problem = pass([&rows](const ScannedPoint& point) { rows.Add(point); });
    if (!problem) {
      rows.End();
    }
  } else {
    const ResidualDiagnostics diagnostics(fit.basis, fit.polynomials, fit.model);
    std::string row;
    problem = pass([&](const ScannedPoint& point) {
      const PointResidual r = Diagnose(diagnostics, point);
      row.clear();
      AppendRow(row, point, r, weighted);
      table.Append(row);
      Note(summary, point, r);
    });
  }
  table.Flush();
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

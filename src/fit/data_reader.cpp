#include "fit/data_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "exact/moment_merge.h"
#include "exact/ratio.h"
#include "fit/decimal_field.h"
#include "fit/dialect.h"
#include "fit/header_block.h"
#include "fit/parallel_reader.h"

namespace polyreg {
namespace {

constexpr std::size_t kReadBytes = 1 << 20;

ValueRules RulesOf(const DataOptions& options) {
  ValueRules rules;
  rules.mark = options.decimalComma ? ',' : '.';
  rules.skipMissing = options.reading.skipMissing;
  rules.missingWords = options.reading.missingWords;
  rules.xOrigin = options.reading.xOrigin;
  rules.datesRequired = options.reading.xOrigin.has_value() || options.reading.timeUnit.has_value();
  return rules;
}

}  // namespace

double PointX(const ScannedPoint& point) {
  if (point.xDivisor == 1) {
    return NearestDouble(point.x);
  }
  const mpq_class exact = ExactValue(point.x) / mpz_class(static_cast<long>(point.xDivisor));
  return NearestDouble(exact);
}

DataScanner::DataScanner(std::string name, const DataOptions& options)
    : name_(Escaped(name, 1000)),
      options_(options),
      tokenizer_(options.reading.skipLines),
      sums_(options.order, options.sigma.has_value(), options.keepPoints),
      columns_(NumberedColumns(options)) {}

void DataScanner::Tell(long long line, std::string what) {
  if (told_.size() < static_cast<std::size_t>(kMostToldLines)) {
    told_.push_back({line, std::move(what)});
  } else {
    ++untold_;
  }
}

bool DataScanner::Fatal(long long line, std::string what) {
  Tell(line, std::move(what));
  stopped_ = true;
  return false;
}

void DataScanner::TooLong() {
  if (const std::optional<long long> line = tokenizer_.TooLong()) {
    Fatal(*line, tokenizer_.TooLongSpansLines()
                     ? "the record from this line on is longer than " +
                           std::to_string(kMostLineBytes >> 20) +
                           " MiB, the most a line may hold (a quote not closed?)"
                     : "the line is longer than " + std::to_string(kMostLineBytes >> 20) +
                           " MiB, the most a line may hold");
  }
}

bool DataScanner::Feed(std::string_view text) {
  if (stopped_) {
    return false;
  }
  if (!tokenizer_.Feed(text, *this)) {
    TooLong();
    stopped_ = true;
  }
  return !stopped_;
}

DataScanner::DataScanner(const DataScanner& settled, bool continued)
    : name_(settled.name_),
      options_(settled.options_),
      tokenizer_(0, !continued),
      sums_(options_.order, options_.sigma.has_value(), options_.keepPoints),
      xDivisor_(settled.xDivisor_),
      binding_(settled.binding_),
      columns_(settled.columns_),
      stage_(settled.stage_),
      separator_(settled.separator_),
      divisorSet_(settled.divisorSet_) {
  tokenizer_.SetSeparator(separator_);
  sums_.SetXDivisor(xDivisor_);
}

ScannedPart DataScanner::FinishPart() {
  if (!stopped_ && !tokenizer_.Finish(*this)) {
    TooLong();
  }
  sums_.Finish(data_);
  data_.xColumn = static_cast<int>(columns_.x + 1);
  data_.yColumn = static_cast<int>(columns_.y + 1);
  data_.sigmaColumn = columns_.sigma ? static_cast<int>(*columns_.sigma + 1) : 0;
  if (binding_ && binding_->Dates() == true) {
    data_.xOrigin = binding_->Origin();
    data_.timeUnit = options_.reading.timeUnit.value_or(TimeUnit::Days);
    data_.xUnit = TimeUnitName(data_.timeUnit);
  }
  ScannedPart part;
  part.data = std::move(data_);
  part.told = std::move(told_);
  part.untold = untold_;
  part.lines = tokenizer_.Lines();
  part.stopped = stopped_;
  return part;
}

DataSet DataScanner::Finish() {
  return Told(name_, FinishPart());
}

void DataScanner::Append(ScannedPart& into, ScannedPart part) {
  into.data.moments = MergeMoments(into.data.moments, part.data.moments);
  into.data.skippedLines += part.data.skippedLines;
  into.data.points.insert(into.data.points.end(), part.data.points.begin(), part.data.points.end());
  into.data.weights.insert(into.data.weights.end(), part.data.weights.begin(),
                           part.data.weights.end());
  for (BadLine& bad : part.told) {
    if (into.told.size() < static_cast<std::size_t>(kMostToldLines)) {
      into.told.push_back({bad.line + into.lines, std::move(bad.what)});
    } else {
      ++into.untold;
    }
  }
  into.untold += part.untold;
  into.lines += part.lines;
  into.stopped = part.stopped;
}

DataSet DataScanner::Told(const std::string& name, ScannedPart whole) {
  DataSet data = std::move(whole.data);
  const IntegerMoments& sums = data.moments;
  if (sums.weighted && sums.count > 0) {
    data.newObservationVariance = sums.sigmaSquareSum / mpz_class(std::to_string(sums.count), 10);
  }
  for (const BadLine& bad : whole.told) {
    data.error +=
        (data.error.empty() ? "" : "\n") + name + ":" + std::to_string(bad.line) + ": " + bad.what;
  }
  if (whole.untold > 0) {
    data.error += "\n" + name + ": " + std::to_string(whole.untold) + " more bad line" +
                  (whole.untold == 1 ? "" : "s");
  }
  return data;
}

bool DataScanner::OnRecord(const Record& record) {
  switch (stage_) {
    case Stage::Head:
      return Head(record);
    case Stage::Units:
      stage_ = Stage::Data;
      return IsUnitsRow(record) || DataRecord(record);
    case Stage::Data:
      break;
  }
  return DataRecord(record);
}

// The first record sets the separator and the columns, and is the header
// when --header says so, when a column is chosen by name, or when none of
// the chosen fields reads as a value.
bool DataScanner::Head(const Record& record) {
  if (record.unclosed) {
    Tell(record.line, "a quoted field is not closed before the end of the data");
    return true;
  }
  separator_ = options_.delimiter.value_or(SniffSeparator(record.text, options_.decimalComma));
  tokenizer_.SetSeparator(separator_);
  columns_ = NumberedColumns(options_);
  const bool named = NamesColumns(options_);
  if (named && options_.reading.header == false) {
    return Fatal(record.line,
                 "a column is chosen by its name, but --no-header says there is no "
                 "header to find it in");
  }
  if (named) {
    if (const std::optional<std::string> why =
            FindNamedColumns(record, separator_, options_, columns_)) {
      return Fatal(record.line, *why);
    }
  }
  binding_.emplace(columns_, RulesOf(options_), separator_);
  const ColumnBinding::FieldsRead read = binding_->Reads(record);
  const bool header = options_.reading.header.value_or(
      named || (!read.any && !(options_.reading.skipMissing && read.allMissing)));
  if (!header) {
    stage_ = Stage::Data;
    return DataRecord(record);
  }
  data_.xName = read.fields[0];
  data_.yName = read.fields[1];
  if (columns_.sigma) {
    data_.sigmaName = read.fields[2];
  }
  stage_ = Stage::Units;
  return true;
}

// A record right after the header none of whose chosen fields reads as a
// value (and not all of them missing values) holds the units.
bool DataScanner::IsUnitsRow(const Record& record) {
  const ColumnBinding::FieldsRead read = binding_->Reads(record);
  if (read.any || record.unclosed || (options_.reading.skipMissing && read.allMissing)) {
    return false;
  }
  data_.xUnit = read.fields[0];
  data_.yUnit = read.fields[1];
  return true;
}

bool DataScanner::DataRecord(const Record& record) {
  RowPoint& point = point_;
  std::string& why = why_;
  switch (binding_->Read(record, point, why)) {
    case RowOutcome::Point:
      if (!divisorSet_) {
        divisorSet_ = true;
        if (binding_->Dates() == true) {
          xDivisor_ = UnitSeconds(options_.reading.timeUnit.value_or(TimeUnit::Days));
          sums_.SetXDivisor(xDivisor_);
        }
      }
      if (options_.sums) {
        sums_.Add(point);
        if (std::optional<std::string> overwork = sums_.Overwork()) {
          return Fatal(record.line, std::move(*overwork));
        }
      }
      if (options_.sink) {
        ScannedPoint scanned{record.line, point.x, point.y, std::nullopt, xDivisor_};
        if (columns_.sigma) {
          scanned.sigma = point.sigma;
        }
        options_.sink(scanned);
      }
      return true;
    case RowOutcome::Missing:
      ++data_.skippedLines;
      return true;
    case RowOutcome::Bad:
      Tell(record.line, std::move(why));
      return true;
    case RowOutcome::Fatal:
      break;
  }
  return Fatal(record.line, std::move(why));
}

DataSet ReadDataText(std::string_view text, const std::string& name, const DataOptions& options) {
  DataScanner scanner(name, options);
  // The result can be ignored: after a refusal Finish returns the error in the DataSet.
  scanner.Feed(text);
  return scanner.Finish();
}

DataSet ReadDataFrom(int fd, const std::string& name, const DataOptions& options,
                     const PieceObserver& observe) {
  if (options.jobs > 1 && !options.sink) {
    return ReadDataInParallel(fd, name, options, options.jobs, observe);
  }
  DataSet failed;
  DataScanner scanner(name, options);
  const std::unique_ptr<char[]> buffer(new char[kReadBytes]);
  for (;;) {
    const ssize_t count = read(fd, buffer.get(), kReadBytes);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count < 0) {
      failed.error = Escaped(name, 1000) + ": cannot read it: " + std::strerror(errno);
      return failed;
    }
    const std::string_view piece(buffer.get(), static_cast<std::size_t>(count));
    if (observe && count > 0) {
      if (std::optional<std::string> problem = observe(piece)) {
        failed.error = std::move(*problem);
        return failed;
      }
    }
    if (count == 0 || !scanner.Feed(piece)) {
      break;
    }
  }
  return scanner.Finish();
}

DataSet ReadDataFile(const std::string& path, const DataOptions& options) {
  const bool standardInput = path == "-";
  const std::string name = standardInput ? kStandardInputName : path;
  const int fd = standardInput ? 0 : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    DataSet failed;
    failed.error = Escaped(name, 1000) + ": cannot read it: " + std::strerror(errno);
    return failed;
  }
  DataSet data = ReadDataFrom(fd, name, options);
  if (!standardInput) {
    close(fd);
  }
  return data;
}

}  // namespace polyreg

// The data file of `polyreg fit`, read as it streams in, in layers of push
// parsers: the records (record_tokenizer.h: RFC 4180 quoting, comments,
// blank lines), the separator (dialect.h), the head of the file
// (header_block.h: the header, a row of units), the chosen columns and
// their converters (column_binding.h: decimals, dates, missing values), and
// the sums (point_sums.h). Each number is the exact decimal it writes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fit/column_binding.h"
#include "fit/data_options.h"
#include "fit/data_set.h"
#include "fit/point_sums.h"
#include "fit/record_tokenizer.h"

namespace polyreg {

// A bad line told: its number and what is wrong with it.
struct BadLine {
  long long line;
  std::string what;
};

// What a scanner read of its part of a stream: the data set without its
// error text, the bad lines (numbered from the part's start), the line ends.
struct ScannedPart {
  DataSet data;
  std::vector<BadLine> told;  // the first kMostToldLines
  long long untold = 0;       // the rest
  long long lines = 0;        // line ends read
  bool stopped = false;       // a refusal that ends the reading
};

// Reads a stream in pieces of any size: Feed each, then Finish.
class DataScanner final : private RecordSink {
 public:
  DataScanner(std::string name, const DataOptions& options);
  // False once the reading cannot go on (then the rest need not be fed).
  bool Feed(std::string_view text);
  DataSet Finish();

  // For reading in parts (parallel_reader.h). Settled: the head of the file
  // and its first point are read, so that the records after it read alike
  // wherever they are. A scanner that goes on from a settled one reads a
  // part that starts at a record's start, its lines numbered from 1.
  bool Settled() const {
    return stage_ == Stage::Data && divisorSet_ && !stopped_;
  }
  DataScanner(const DataScanner& settled, bool continued);
  // Where the record under way ends in `text` (past its line end): 0 when
  // none is under way, nothing when it goes on past `text`.
  std::optional<std::size_t> RecordEndIn(std::string_view text) const {
    return tokenizer_.RecordEndIn(text);
  }
  char Separator() const {
    return separator_;
  }
  ScannedPart FinishPart();
  // The part that follows `into` in the stream added to it: the sums merged
  // exactly, the bad lines numbered on from its lines.
  static void Append(ScannedPart& into, ScannedPart part);
  // The data set of the whole stream's part, its bad lines told as Finish
  // tells them; `name` as the messages write it (Name()).
  static DataSet Told(const std::string& name, ScannedPart whole);
  const std::string& Name() const {
    return name_;
  }

 private:
  enum class Stage { Head, Units, Data };

  bool OnRecord(const Record& record) override;
  bool Head(const Record& record);
  bool IsUnitsRow(const Record& record);
  bool DataRecord(const Record& record);
  void Tell(long long line, std::string what);
  bool Fatal(long long line, std::string what);
  void TooLong();

  std::string name_;
  DataOptions options_;
  RecordTokenizer tokenizer_;
  PointSums sums_;
  long long xDivisor_ = 1;  // x of dates: seconds a unit
  std::optional<ColumnBinding> binding_;
  ColumnIndices columns_;
  Stage stage_ = Stage::Head;
  char separator_ = ' ';
  bool divisorSet_ = false;  // the first point read
  bool stopped_ = false;
  RowPoint point_;  // of the record read, kept between records
  std::string why_;
  std::vector<BadLine> told_;
  long long untold_ = 0;
  DataSet data_;
};

// The name messages use for standard input.
inline constexpr const char* kStandardInputName = "standard input";

// The file at `path`, or standard input for "-".
DataSet ReadDataFile(const std::string& path, const DataOptions& options);

// Sees each piece of a stream as it is read, before it is scanned; a message
// stops the reading with it as the data's error.
using PieceObserver = std::function<std::optional<std::string>(std::string_view piece)>;

// The open stream `fd`, named `name` in messages, read to its end (or to the
// first refusal).
DataSet ReadDataFrom(int fd, const std::string& name, const DataOptions& options,
                     const PieceObserver& observe = {});

DataSet ReadDataText(std::string_view text, const std::string& name, const DataOptions& options);

}  // namespace polyreg

// The data file of `polyreg fit`: one point a line, read as it streams in,
// each number the exact decimal it writes, summed as it is read.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exact/data_point.h"
#include "exact/exact_moments.h"
#include "exact/weighted_moments.h"

namespace polyreg {

// A column by its 1-based number, or by the header's name when `name` is set.
struct Column {
  int number = 1;
  std::string name;
};

// A point as it is read: its line in the file (from 1) and its numbers, which
// view the line and are valid during the call only; sigma with a sigma column.
struct ScannedPoint {
  long long line = 0;
  DecimalNumber x;
  DecimalNumber y;
  std::optional<DecimalNumber> sigma;
};
using PointSink = std::function<void(const ScannedPoint&)>;

struct DataOptions {
  Column x{1, {}};
  Column y{2, {}};
  std::optional<Column> sigma;  // each y's standard uncertainty: a weighted fit, w = 1/sigma^2
  // The field separator: ',', ';', '\t', or ' ' for runs of blanks; unset, the
  // first line that is not skipped decides (a tab, else a semicolon, else a
  // comma unless the decimal mark is one, else blanks).
  std::optional<char> delimiter;
  bool decimalComma = false;
  int order = 1;            // the sums reach fits up to this order
  bool keepPoints = false;  // the points as doubles too (for a plot)
  PointSink sink;           // told of every point, in file order
  bool sums = true;         // false: the points only go to the sink (a later pass)
};

struct DataSet {
  IntegerMoments moments;
  std::vector<DataPoint> points;         // the nearest doubles, when kept
  std::vector<double> weights;           // 1/sigma^2 of each kept point, with --sigma
  mpq_class newObservationVariance = 1;  // 1/w of a new point: the mean sigma^2 (1 unweighted)
  int xColumn = 1;                       // the chosen columns, from 1
  int yColumn = 2;
  int sigmaColumn = 0;  // with --sigma
  std::string xName;    // the chosen columns' names in the header, if any
  std::string yName;
  std::string sigmaName;
  std::string error;  // "FILE:LINE: what" or "FILE: what"; empty when read whole
};

// The most bytes a line may hold (its line end aside): a line is kept whole
// while it is read, and this bounds the memory that takes whatever the input
// (/dev/zero is refused at its first 16 MiB). Generous, so that a number
// written with millions of zeros still reads.
inline constexpr std::size_t kMostLineBytes = std::size_t{16} << 20;

// Reads a stream in pieces of any size: Feed each, then Finish.
class DataScanner {
 public:
  DataScanner(std::string name, const DataOptions& options);
  // False once the data is refused (then the rest need not be fed).
  bool Feed(std::string_view text);
  DataSet Finish();

 private:
  void Keep(std::string_view text);
  void RefuseLongLine();
  void Line(std::string_view line);
  void FirstLine(std::string_view line);
  void DataLine(std::string_view line);
  void WeightedLine(std::string_view line);
  bool ReadField(std::string_view field, const char* which, int column, DecimalNumber& number);
  void Refuse(const std::string& what);

  std::string name_;
  DataOptions options_;
  MomentAccumulator sums_;
  std::optional<WeightedMomentAccumulator> weighted_;  // with a sigma column
  std::size_t sigmaIndex_ = 2;
  DataSet data_;
  char separator_ = ' ';
  char mark_ = '.';
  std::size_t xIndex_ = 0;  // 0-based
  std::size_t yIndex_ = 1;
  long long lineNumber_ = 0;
  bool started_ = false;
  bool failed_ = false;
  std::string partial_;  // a line cut by the end of a piece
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

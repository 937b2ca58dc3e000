#include "fit/data_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "fit/decimal_field.h"

namespace polyreg {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kReadBytes = 1 << 20;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

// A header's name without the double quotes a spreadsheet may put around it.
std::string_view Unquoted(std::string_view field) {
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
    field = field.substr(1, field.size() - 2);
  }
  return field;
}

char SeparatorOf(std::string_view line, bool decimalComma) {
  if (line.find('\t') != std::string_view::npos) {
    return '\t';
  }
  if (line.find(';') != std::string_view::npos) {
    return ';';
  }
  if (!decimalComma && line.find(',') != std::string_view::npos) {
    return ',';
  }
  return ' ';
}

// Every field of a line, trimmed.
std::vector<std::string_view> AllFields(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  if (separator == ' ') {
    std::size_t i = 0;
    for (;;) {
      while (i < line.size() && IsBlank(line[i])) {
        ++i;
      }
      if (i == line.size()) {
        return fields;
      }
      const std::size_t start = i;
      while (i < line.size() && !IsBlank(line[i])) {
        ++i;
      }
      fields.push_back(line.substr(start, i - start));
    }
  }
  for (std::size_t start = 0;;) {
    const std::size_t end = line.find(separator, start);
    fields.push_back(Trim(line.substr(start, end - start)));
    if (end == std::string_view::npos) {
      return fields;
    }
    start = end + 1;
  }
}

// The fields at indices a and b (either may be the larger), and how many
// fields there are up to the larger; a field past the end stays unset.
struct TwoFields {
  std::string_view a;
  std::string_view b;
  std::size_t count = 0;
};

TwoFields FieldsAt(std::string_view line, char separator, std::size_t a, std::size_t b) {
  TwoFields found;
  const std::size_t last = std::max(a, b);
  const char* p = line.data();
  const char* const end = p + line.size();
  bool ended = false;  // by the last separator
  for (std::size_t index = 0; index <= last; ++index) {
    std::string_view field;
    if (separator == ' ') {
      while (p < end && IsBlank(*p)) {
        ++p;
      }
      if (p == end) {
        return found;
      }
      const char* start = p;
      while (p < end && !IsBlank(*p)) {
        ++p;
      }
      field = {start, static_cast<std::size_t>(p - start)};
    } else {
      if (ended) {
        return found;
      }
      const void* at = std::memchr(p, separator, static_cast<std::size_t>(end - p));
      const char* fieldEnd = at != nullptr ? static_cast<const char*>(at) : end;
      field = Trim({p, static_cast<std::size_t>(fieldEnd - p)});
      ended = at == nullptr;
      p = ended ? end : fieldEnd + 1;
    }
    found.count = index + 1;
    if (index == a) {
      found.a = field;
    }
    if (index == b) {
      found.b = field;
    }
  }
  return found;
}

std::string SeparatorName(char separator) {
  switch (separator) {
    case ',':
      return "commas";
    case ';':
      return "semicolons";
    case '\t':
      return "tabs";
    default:
      return "blanks";
  }
}

}  // namespace

DataScanner::DataScanner(std::string name, const DataOptions& options)
    : name_(Escaped(name, 1000)),
      options_(options),
      sums_(options.order),
      mark_(options.decimalComma ? ',' : '.') {
  if (options.sigma) {
    weighted_.emplace(options.order);
  }
}

void DataScanner::Refuse(const std::string& what) {
  if (!failed_) {
    data_.error = name_ + ":" + std::to_string(lineNumber_) + ": " + what;
    failed_ = true;
  }
}

bool DataScanner::Feed(std::string_view text) {
  while (!failed_ && !text.empty()) {
    const void* at = std::memchr(text.data(), '\n', text.size());
    const std::size_t length =
        at == nullptr ? text.size()
                      : static_cast<std::size_t>(static_cast<const char*>(at) - text.data());
    if (partial_.size() + length > kMostLineBytes) {
      ++lineNumber_;
      RefuseLongLine();
      break;
    }
    if (at == nullptr) {
      Keep(text);
      break;
    }
    if (partial_.empty()) {
      Line(text.substr(0, length));
    } else {
      Keep(text.substr(0, length));
      Line(partial_);
      partial_.clear();
    }
    text.remove_prefix(length + 1);
  }
  return !failed_;
}

// The start of a line cut by the end of a piece, in a buffer that grows by
// doubling up to the longest line and no further (the copy of a reallocation
// and the buffer stay within twice that).
void DataScanner::Keep(std::string_view text) {
  const std::size_t needed = partial_.size() + text.size();
  if (needed > partial_.capacity()) {
    partial_.reserve(std::min(kMostLineBytes, std::max(needed, 2 * partial_.capacity())));
  }
  partial_.append(text);
}

void DataScanner::RefuseLongLine() {
  Refuse("the line is longer than " + std::to_string(kMostLineBytes >> 20) +
         " MiB, the most a line may hold");
}

DataSet DataScanner::Finish() {
  if (!failed_ && !partial_.empty()) {
    Line(partial_);
    partial_.clear();
  }
  if (weighted_) {
    data_.moments = weighted_->Moments();
    data_.newObservationVariance = weighted_->MeanSigmaSquare();
  } else {
    data_.moments = sums_.Moments();
  }
  data_.xColumn = static_cast<int>(xIndex_ + 1);
  data_.yColumn = static_cast<int>(yIndex_ + 1);
  data_.sigmaColumn = weighted_ ? static_cast<int>(sigmaIndex_ + 1) : 0;
  return std::move(data_);
}

void DataScanner::Line(std::string_view line) {
  ++lineNumber_;
  if (line.size() > kMostLineBytes) {
    RefuseLongLine();
    return;
  }
  if (lineNumber_ == 1 && line.starts_with(kByteOrderMark)) {
    line.remove_prefix(kByteOrderMark.size());
  }
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  std::size_t first = 0;
  while (first < line.size() && IsBlank(line[first])) {
    ++first;
  }
  if (first == line.size() || line[first] == '#') {
    return;
  }
  if (started_) {
    DataLine(line);
  } else {
    started_ = true;
    FirstLine(line);
  }
}

// The first line that is not skipped sets the separator, and is the header
// when none of the chosen fields is a number or starts as one.
void DataScanner::FirstLine(std::string_view line) {
  separator_ = options_.delimiter.value_or(SeparatorOf(line, options_.decimalComma));
  const std::vector<std::string_view> fields = AllFields(line, separator_);
  bool named = false;
  // Without a sigma column the sigma's place stands for y's again.
  Column sigma = options_.sigma.value_or(options_.y);  // a copy, as the loop takes it
  for (auto [column, index] : {std::pair{&options_.x, &xIndex_}, std::pair{&options_.y, &yIndex_},
                               std::pair{&sigma, &sigmaIndex_}}) {
    if (column->name.empty()) {
      *index = static_cast<std::size_t>(column->number - 1);
      continue;
    }
    named = true;
    const std::string& name = column->name;
    const auto found = std::find_if(fields.begin(), fields.end(), [&name](std::string_view field) {
      return Unquoted(field) == name;
    });
    if (found == fields.end()) {
      std::string names;
      for (const std::string_view field : fields) {
        names += (names.empty() ? "" : ", ") + Escaped(Unquoted(field));
      }
      Refuse("no column named '" + Escaped(column->name) + "' in the first line (fields: " + names +
             ")");
      return;
    }
    *index = static_cast<std::size_t>(found - fields.begin());
  }
  const auto fieldAt = [&](std::size_t index) {
    return index < fields.size() ? fields[index] : std::string_view{};
  };
  const bool header =
      named || (!LooksNumeric(fieldAt(xIndex_), mark_) && !LooksNumeric(fieldAt(yIndex_), mark_));
  if (!header) {
    DataLine(line);
    return;
  }
  data_.xName = Unquoted(fieldAt(xIndex_));
  data_.yName = Unquoted(fieldAt(yIndex_));
  if (options_.sigma) {
    data_.sigmaName = Unquoted(fieldAt(sigmaIndex_));
  }
}

bool DataScanner::ReadField(std::string_view field, const char* which, int column,
                            DecimalNumber& number) {
  const FieldScan scan = ScanDecimal(field, mark_, number);
  if (scan == FieldScan::Number) {
    return true;
  }
  const std::string where = std::string(which) + " (column " + std::to_string(column) + ")";
  if (field.empty()) {
    Refuse(where + " is empty");
  } else if (scan == FieldScan::OutOfRange) {
    Refuse(where + " '" + Escaped(field) +
           "' is beyond the magnitudes this program takes (1e-308 to 1e308)");
  } else if (scan == FieldScan::TooManyDigits) {
    Refuse(where + " '" + Escaped(field) + "' has " +
           std::to_string(number.integer.size() + number.fraction.size()) +
           " significant digits: a number may have at most " +
           std::to_string(kMostSignificantDigits) + " (the exact work grows with every digit)");
  } else {
    std::string hint;
    if (mark_ == '.' && field.find(',') != std::string_view::npos) {
      hint = " (a decimal comma needs --decimal-comma)";
    } else if (mark_ == ',' && field.find('.') != std::string_view::npos) {
      hint = " (with --decimal-comma the decimal mark is a comma)";
    }
    Refuse(where + " is not a number: '" + Escaped(field) + "'" + hint);
  }
  return false;
}

// A line of a weighted fit: x, y and sigma > 0.
void DataScanner::WeightedLine(std::string_view line) {
  const std::vector<std::string_view> fields = AllFields(line, separator_);
  const std::size_t needed = std::max({xIndex_, yIndex_, sigmaIndex_}) + 1;
  if (fields.size() < needed) {
    Refuse("no column " + std::to_string(needed) + ": the line has " +
           std::to_string(fields.size()) + (fields.size() == 1 ? " field" : " fields") +
           " separated by " + SeparatorName(separator_));
    return;
  }
  DecimalNumber x;
  DecimalNumber y;
  DecimalNumber sigma;
  if (!ReadField(fields[xIndex_], "x", static_cast<int>(xIndex_ + 1), x) ||
      !ReadField(fields[yIndex_], "y", static_cast<int>(yIndex_ + 1), y) ||
      !ReadField(fields[sigmaIndex_], "sigma", static_cast<int>(sigmaIndex_ + 1), sigma)) {
    return;
  }
  if (sigma.negative || SignificantDigits(sigma).empty()) {
    Refuse("sigma (column " + std::to_string(sigmaIndex_ + 1) + ") must be above 0, not '" +
           Escaped(fields[sigmaIndex_]) + "'");
    return;
  }
  if (options_.sums) {
    weighted_->Add(x, y, sigma);
  }
  if (options_.sink) {
    options_.sink({lineNumber_, x, y, sigma});
  }
  if (options_.keepPoints) {
    const double s = NearestDouble(sigma);
    data_.points.push_back({NearestDouble(x), NearestDouble(y)});
    data_.weights.push_back(1 / (s * s));
  }
}

void DataScanner::DataLine(std::string_view line) {
  if (weighted_) {
    WeightedLine(line);
    return;
  }
  const TwoFields fields = FieldsAt(line, separator_, xIndex_, yIndex_);
  const std::size_t needed = std::max(xIndex_, yIndex_) + 1;
  if (fields.count < needed) {
    Refuse("no column " + std::to_string(needed) + ": the line has " +
           std::to_string(fields.count) + (fields.count == 1 ? " field" : " fields") +
           " separated by " + SeparatorName(separator_));
    return;
  }
  DecimalNumber x;
  DecimalNumber y;
  if (!ReadField(fields.a, "x", static_cast<int>(xIndex_ + 1), x) ||
      !ReadField(fields.b, "y", static_cast<int>(yIndex_ + 1), y)) {
    return;
  }
  if (options_.sums) {
    sums_.Add(x, y);
  }
  if (options_.sink) {
    options_.sink({lineNumber_, x, y, std::nullopt});
  }
  if (options_.keepPoints) {
    data_.points.push_back({NearestDouble(x), NearestDouble(y)});
  }
}

DataSet ReadDataText(std::string_view text, const std::string& name, const DataOptions& options) {
  DataScanner scanner(name, options);
  scanner.Feed(text);
  return scanner.Finish();
}

DataSet ReadDataFrom(int fd, const std::string& name, const DataOptions& options,
                     const PieceObserver& observe) {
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

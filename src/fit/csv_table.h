// `polyreg fit --format csv`: one rectangular table, whatever was asked for,
// that a CSV reader loads with no arguments (pandas.read_csv, R's read.csv).
// Each row says what it is in its first column (`row`); the columns are the
// union of those the rows fill, in the order they were first named, and a
// cell a row does not fill is empty.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace polyreg {

class CsvTable {
 public:
  // A new row of the kind `kind` (coefficient, order, prediction, inverse).
  void StartRow(const std::string& kind);
  // A cell of the row begun last; the column is added where it is new.
  void Set(const std::string& column, const std::string& value);
  // A number with every digit; empty where there is none, inf or -inf beyond
  // the doubles.
  void SetNumber(const std::string& column, const std::optional<double>& value);
  void SetCount(const std::string& column, long long value);
  void SetFlag(const std::string& column, bool value);

  // The header line and the rows, fields quoted where they hold a comma, a
  // quote or a line break (RFC 4180).
  std::string Text() const;

 private:
  std::vector<std::string> columns_{"row"};
  std::vector<std::map<std::string, std::string>> rows_;
};

}  // namespace polyreg

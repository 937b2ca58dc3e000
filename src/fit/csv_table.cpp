#include "fit/csv_table.h"

#include <algorithm>
#include <cmath>

#include "report/report_json.h"

namespace polyreg {
namespace {

std::string Field(const std::string& value) {
  if (value.find_first_of(",\"\r\n") == std::string::npos) {
    return value;
  }
  std::string quoted = "\"";
  for (const char c : value) {
    quoted += c;
    if (c == '"') {
      quoted += '"';
    }
  }
  return quoted + "\"";
}

}  // namespace

void CsvTable::StartRow(const std::string& kind) {
  rows_.push_back({{"row", kind}});
}

void CsvTable::Set(const std::string& column, const std::string& value) {
  if (std::find(columns_.begin(), columns_.end(), column) == columns_.end()) {
    columns_.push_back(column);
  }
  rows_.back()[column] = value;
}

void CsvTable::SetNumber(const std::string& column, const std::optional<double>& value) {
  // A value beyond the doubles is inf or -inf, as the text says it.
  Set(column, value ? ShortestDecimal(*value) : std::string());
}

void CsvTable::SetCount(const std::string& column, long long value) {
  Set(column, std::to_string(value));
}

void CsvTable::SetFlag(const std::string& column, bool value) {
  Set(column, std::string(value ? "true" : "false"));
}

std::string CsvTable::Text() const {
  std::string out;
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    out += (c == 0 ? "" : ",") + Field(columns_[c]);
  }
  out += "\n";
  for (const auto& row : rows_) {
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      const auto cell = row.find(columns_[c]);
      out += (c == 0 ? "" : ",") + (cell == row.end() ? std::string() : Field(cell->second));
    }
    out += "\n";
  }
  return out;
}

}  // namespace polyreg

// The chosen columns of a data file bound to the fields of its records: x,
// y and perhaps sigma, each read by its converter (a decimal; x a decimal or
// an ISO 8601 date), and what a missing value does.
#pragma once

#include <bitset>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exact/exact_moments.h"
#include "fit/field_splitter.h"
#include "fit/iso_time.h"
#include "fit/record_tokenizer.h"

namespace polyreg {

// The chosen fields, 0-based.
struct ColumnIndices {
  std::size_t x = 0;
  std::size_t y = 1;
  std::optional<std::size_t> sigma;
};

// How the values read.
struct ValueRules {
  char mark = '.';                        // the decimal mark
  bool skipMissing = false;               // a line with a missing value is skipped
  std::vector<std::string> missingWords;  // besides an empty field
  std::optional<Instant> xOrigin;         // dates: x = 0 here (else at the first point)
  bool datesRequired = false;             // --x-origin or --time-unit: x must be dates
};

// One point as read: the decimals view the record's text (or the binding's
// own digits for a date), valid until the next record.
struct RowPoint {
  DecimalNumber x;  // a date's x in seconds since the origin
  DecimalNumber y;
  DecimalNumber sigma;  // with a sigma column
};

enum class RowOutcome { Point, Missing, Bad, Fatal };

class ColumnBinding {
 public:
  ColumnBinding(ColumnIndices columns, ValueRules rules, char separator);

  // Reads the chosen fields of a data record. Bad (a line to tell) and
  // Fatal (the reading cannot go on) set `why`.
  RowOutcome Read(const Record& record, RowPoint& point, std::string& why);

  // Whether a first line's or a units row's chosen fields read as values:
  // a header and a units row have none that does. `allMissing`: each of them
  // is empty or a missing word.
  struct FieldsRead {
    bool any = false;
    bool allMissing = false;
    std::vector<std::string> fields;  // the chosen fields' text, x, y (and sigma)
  };
  FieldsRead Reads(const Record& record);

  // Whether x reads as dates (once a first x has told), and the origin.
  std::optional<bool> Dates() const {
    return dates_;
  }
  const std::optional<Instant>& Origin() const {
    return rules_.xOrigin;
  }

 private:
  // The chosen fields of the record (quoted ones trimmed when `trim`); how
  // many fields there are up to the last chosen one.
  std::size_t Fields(const Record& record, std::string_view (&fields)[3], bool trim);
  std::size_t DelimitedFields(std::string_view text, std::string_view (&fields)[3]);
  bool Missing(std::string_view field) const;
  RowOutcome ReadX(std::string_view field, DecimalNumber& x, std::string& why);
  RowOutcome Unread(std::string_view field, const char* which, std::size_t index,
                    std::string& why) const;
  bool ReadNumber(std::string_view field, const char* which, std::size_t index,
                  DecimalNumber& number, std::string& why) const;

  ColumnIndices columns_;
  ValueRules rules_;
  char separator_;
  std::size_t last_;                  // the last chosen field
  std::vector<unsigned char> roles_;  // of each field up to it: bit 0 x, 1 y, 2 sigma
  std::size_t longestWord_ = 0;
  std::bitset<256> firstBytes_;  // of the missing words
  FieldSplitter splitter_;
  std::optional<bool> dates_;
  std::string dateDigits_;
};

}  // namespace polyreg

#include "fit/column_binding.h"

#include <algorithm>
#include <cstring>

#include "fit/decimal_field.h"
#include "fit/dialect.h"

namespace polyreg {
namespace {

constexpr std::string_view kSkipHint = " (--skip-missing skips lines with a missing value)";

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  return text;
}

std::string Where(const char* which, std::size_t index) {
  return std::string(which) + " (column " + std::to_string(index + 1) + ")";
}

}  // namespace

ColumnBinding::ColumnBinding(ColumnIndices columns, ValueRules rules, char separator)
    : columns_(columns),
      rules_(std::move(rules)),
      separator_(separator),
      last_(std::max({columns.x, columns.y, columns.sigma.value_or(0)})),
      roles_(last_ + 1, 0) {
  roles_[columns.x] |= 1;
  roles_[columns.y] |= 2;
  if (columns.sigma) {
    roles_[*columns.sigma] |= 4;
  }
  for (const std::string& word : rules_.missingWords) {
    longestWord_ = std::max(longestWord_, word.size());
    if (!word.empty()) {
      firstBytes_[static_cast<unsigned char>(word.front())] = true;
    }
  }
}

std::size_t ColumnBinding::Fields(const Record& record, std::string_view (&fields)[3], bool trim) {
  if (!record.quoted && separator_ != ' ') {
    return DelimitedFields(record.text, fields);
  }
  splitter_.Reset(record, separator_);
  std::string_view field;
  std::size_t count = 0;
  while (count <= last_ && splitter_.Next(field)) {
    const unsigned roles = roles_[count++];
    if (roles == 0) {
      continue;
    }
    if (trim && record.quoted) {
      field = Trim(field);  // quoted fields keep their blanks; a value reads without them
    }
    for (int role = 0; role < 3; ++role) {
      if ((roles & (1u << role)) != 0) {
        fields[role] = field;
      }
    }
  }
  return count;
}

// The common record, fields between separators and no quotes: read as the
// splitter would, with one memchr a field and nothing past the last chosen one.
std::size_t ColumnBinding::DelimitedFields(std::string_view text, std::string_view (&fields)[3]) {
  const char* p = text.data();
  const char* const end = p + text.size();
  std::size_t count = 0;
  for (; count <= last_; ++count) {
    const void* at = std::memchr(p, separator_, static_cast<std::size_t>(end - p));
    const char* fieldEnd = at == nullptr ? end : static_cast<const char*>(at);
    const unsigned roles = roles_[count];
    if (roles != 0) {
      const std::string_view field = Trim({p, static_cast<std::size_t>(fieldEnd - p)});
      if ((roles & 1u) != 0) {
        fields[0] = field;
      }
      if ((roles & 2u) != 0) {
        fields[1] = field;
      }
      if ((roles & 4u) != 0) {
        fields[2] = field;
      }
    }
    if (at == nullptr) {
      return count + 1;
    }
    p = fieldEnd + 1;
  }
  return count;
}

bool ColumnBinding::Missing(std::string_view field) const {
  if (field.empty()) {
    return true;
  }
  // Most fields are told from every word by their first byte or length.
  if (field.size() > longestWord_ || !firstBytes_[static_cast<unsigned char>(field.front())]) {
    return false;
  }
  return std::find(rules_.missingWords.begin(), rules_.missingWords.end(), field) !=
         rules_.missingWords.end();
}

bool ColumnBinding::ReadNumber(std::string_view field, const char* which, std::size_t index,
                               DecimalNumber& number, std::string& why) const {
  const FieldScan scan = ScanDecimal(field, rules_.mark, number);
  if (scan == FieldScan::Number) {
    return true;
  }
  const std::string where = Where(which, index);
  if (scan == FieldScan::OutOfRange) {
    why = where + " '" + Escaped(field) +
          "' is beyond the magnitudes this program takes (1e-308 to 1e308)";
  } else if (scan == FieldScan::TooManyDigits) {
    why = where + " '" + Escaped(field) + "' has " +
          std::to_string(number.integer.size() + number.fraction.size()) +
          " significant digits: a number may have at most " +
          std::to_string(kMostSignificantDigits) + " (the exact work grows with every digit)";
  } else {
    std::string hint;
    if (rules_.mark == '.' && field.find(',') != std::string_view::npos) {
      hint = " (a decimal comma needs --decimal-comma)";
    } else if (rules_.mark == ',' && field.find('.') != std::string_view::npos) {
      hint = " (with --decimal-comma the decimal mark is a comma)";
    }
    why = where + " is not a number: '" + Escaped(field) + "'" + hint;
  }
  return false;
}

// Why a field that did not read as a number is refused: a missing value
// (without --skip-missing), or what is wrong with the number.
RowOutcome ColumnBinding::Unread(std::string_view field, const char* which, std::size_t index,
                                 std::string& why) const {
  if (Missing(field)) {
    why = Where(which, index) +
          (field.empty() ? " is empty" : " is missing: '" + Escaped(field) + "'") +
          std::string(kSkipHint);
    return RowOutcome::Bad;
  }
  DecimalNumber number;
  ReadNumber(field, which, index, number, why);
  return RowOutcome::Bad;
}

RowOutcome ColumnBinding::ReadX(std::string_view field, DecimalNumber& x, std::string& why) {
  if (dates_ != true) {
    const FieldScan scan = ScanDecimal(field, rules_.mark, x);
    if (scan == FieldScan::Number && !rules_.datesRequired) {
      dates_ = false;
      return RowOutcome::Point;
    }
    const bool numeric = scan != FieldScan::NotNumber;
    if (numeric && rules_.datesRequired) {
      why = Where("x", columns_.x) + " is a number, not a date: '" + Escaped(field) +
            "' (--x-origin and --time-unit are for dates)";
      return RowOutcome::Fatal;
    }
    if (numeric || dates_ == false || !ParseIsoTime(field)) {
      if (dates_ == false || !LooksLikeDate(field)) {
        dates_ = numeric ? std::optional<bool>(false) : dates_;
        return Unread(field, "x", columns_.x, why);
      }
      why = Where("x", columns_.x) + " is not a date: '" + Escaped(field) + "'";
      return RowOutcome::Bad;
    }
    dates_ = true;
  }
  const std::optional<Instant> instant = ParseIsoTime(field);
  if (!instant) {
    if (Missing(field)) {
      return Unread(field, "x", columns_.x, why);
    }
    why = Where("x", columns_.x) + " is not a date: '" + Escaped(field) + "'";
    return RowOutcome::Bad;
  }
  if (!rules_.xOrigin) {
    rules_.xOrigin = instant;  // the first point's
  }
  SecondsSince(*instant, *rules_.xOrigin, dateDigits_, x);
  return RowOutcome::Point;
}

RowOutcome ColumnBinding::Read(const Record& record, RowPoint& point, std::string& why) {
  if (record.unclosed) {
    why = "a quoted field is not closed before the end of the data";
    return RowOutcome::Bad;
  }
  std::string_view fields[3];
  const std::size_t count = Fields(record, fields, true);
  if (count <= last_) {
    why = "no column " + std::to_string(last_ + 1) + ": the line has " + std::to_string(count) +
          (count == 1 ? " field" : " fields") + " separated by " + SeparatorName(separator_);
    return RowOutcome::Bad;
  }
  // A line with a missing value is skipped whatever its other fields hold.
  if (rules_.skipMissing &&
      (Missing(fields[0]) || Missing(fields[1]) || (columns_.sigma && Missing(fields[2])))) {
    return RowOutcome::Missing;
  }
  if (dates_ == false) {  // the common x, a number like the first
    if (ScanDecimal(fields[0], rules_.mark, point.x) != FieldScan::Number) {
      return Unread(fields[0], "x", columns_.x, why);
    }
  } else if (const RowOutcome x = ReadX(fields[0], point.x, why); x != RowOutcome::Point) {
    return x;
  }
  if (ScanDecimal(fields[1], rules_.mark, point.y) != FieldScan::Number) {
    return Unread(fields[1], "y", columns_.y, why);
  }
  if (columns_.sigma) {
    if (ScanDecimal(fields[2], rules_.mark, point.sigma) != FieldScan::Number) {
      return Unread(fields[2], "sigma", *columns_.sigma, why);
    }
    if (point.sigma.negative || point.sigma.integer == "0") {  // zero is "0" once read
      why = Where("sigma", *columns_.sigma) + " must be above 0, not '" + Escaped(fields[2]) + "'";
      return RowOutcome::Bad;
    }
  }
  return RowOutcome::Point;
}

ColumnBinding::FieldsRead ColumnBinding::Reads(const Record& record) {
  std::string_view fields[3];
  Fields(record, fields, false);
  FieldsRead read;
  read.allMissing = true;
  const int roles = columns_.sigma ? 3 : 2;
  for (int role = 0; role < roles; ++role) {
    const std::string_view value = Trim(fields[role]);
    DecimalNumber number;
    read.any = read.any || ScanDecimal(value, rules_.mark, number) != FieldScan::NotNumber ||
               (role == 0 && ParseIsoTime(value));
    read.allMissing = read.allMissing && Missing(value);
    read.fields.emplace_back(fields[role]);  // a name keeps what its quotes hold
  }
  return read;
}

}  // namespace polyreg

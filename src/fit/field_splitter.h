// The fields of one record of a data file (record_tokenizer.h).
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "fit/record_tokenizer.h"

namespace polyreg {
namespace field_splitting {

inline bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

inline std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

inline void SkipBlanks(std::string_view& text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
}

// Where the field at the start of `text` ends: at the separator, or at a
// blank when runs of blanks separate.
inline std::size_t FieldEnd(std::string_view text, char separator) {
  if (separator == ' ') {
    std::size_t i = 0;
    while (i < text.size() && !IsBlank(text[i])) {
      ++i;
    }
    return i;
  }
  const void* at = text.empty() ? nullptr : std::memchr(text.data(), separator, text.size());
  return at == nullptr ? text.size()
                       : static_cast<std::size_t>(static_cast<const char*>(at) - text.data());
}

}  // namespace field_splitting

// The fields of one record, one after the other: blanks around a field are
// left out; a quoted field loses its quotes and keeps what is inside, its
// doubled quotes single.
class FieldSplitter {
 public:
  // `separator` ' ' splits at runs of blanks.
  void Reset(const Record& record, char separator);
  // The next field, or false after the last one. A view into the record, or
  // into this splitter's copy of it: valid until the next Reset.
  bool Next(std::string_view& field) {
    // Inline: the unquoted field is the common one, read at every line.
    using namespace field_splitting;
    if (done_) {
      return false;
    }
    if (quoted_) {
      return NextQuoted(field);
    }
    if (separator_ == ' ') {
      SkipBlanks(rest_);
      if (rest_.empty()) {
        done_ = true;
        return false;
      }
    }
    const std::size_t end = FieldEnd(rest_, separator_);
    field = Trim(rest_.substr(0, end));
    done_ = end == rest_.size() && separator_ != ' ';
    rest_.remove_prefix(end == rest_.size() ? end : end + 1);
    return true;
  }

 private:
  bool NextQuoted(std::string_view& field);

  std::string_view rest_;
  char separator_ = ',';
  bool quoted_ = false;
  bool done_ = true;
  std::string copy_;  // unquoted fields that needed a copy, reserved for the whole record
};

}  // namespace polyreg

// The fields of one record of a data file (record_tokenizer.h).
#pragma once

#include <string>
#include <string_view>

#include "fit/record_tokenizer.h"

namespace polyreg {

// The fields of one record, one after the other: blanks around a field are
// left out; a quoted field loses its quotes and keeps what is inside, its
// doubled quotes single.
class FieldSplitter {
 public:
  // `separator` ' ' splits at runs of blanks.
  void Reset(const Record& record, char separator);
  // The next field, or false after the last one. A view into the record, or
  // into this splitter's copy of it: valid until the next Reset.
  bool Next(std::string_view& field);

 private:
  bool NextQuoted(std::string_view& field);

  std::string_view rest_;
  char separator_ = ',';
  bool quoted_ = false;
  bool done_ = true;
  std::string copy_;  // unquoted fields that needed a copy, reserved for the whole record
};

}  // namespace polyreg

#include "fit/field_splitter.h"

#include <cstring>

namespace polyreg {

using field_splitting::FieldEnd;
using field_splitting::SkipBlanks;
using field_splitting::Trim;

void FieldSplitter::Reset(const Record& record, char separator) {
  rest_ = record.text;
  separator_ = separator;
  quoted_ = record.quoted;
  done_ = false;
  if (quoted_) {
    copy_.clear();
    copy_.reserve(record.text.size());  // so that no copy moves the fields before it
  }
}

// The field at the start of rest_ in a record that holds quotes.
bool FieldSplitter::NextQuoted(std::string_view& field) {
  SkipBlanks(rest_);
  if (separator_ == ' ' && rest_.empty()) {
    done_ = true;
    return false;
  }
  if (rest_.empty() || rest_.front() != '"') {
    // Not quoted: a quote inside it is a character like any other.
    const std::size_t end = FieldEnd(rest_, separator_);
    field = Trim(rest_.substr(0, end));
    done_ = end == rest_.size() && separator_ != ' ';
    rest_.remove_prefix(std::min(rest_.size(), end + 1));
    return true;
  }
  rest_.remove_prefix(1);
  const std::size_t start = copy_.size();
  bool copied = false;
  std::string_view inside;
  for (;;) {
    const std::size_t quote = rest_.find('"');
    if (quote == std::string_view::npos) {  // not closed: the data ended in it
      inside = rest_;
      rest_ = {};
      break;
    }
    if (quote + 1 < rest_.size() && rest_[quote + 1] == '"') {
      copy_.append(rest_.substr(0, quote + 1));
      copied = true;
      rest_.remove_prefix(quote + 2);
      continue;
    }
    inside = rest_.substr(0, quote);
    rest_.remove_prefix(quote + 1);
    break;
  }
  // What follows the closing quote up to the separator joins the field.
  const std::size_t end = FieldEnd(rest_, separator_);
  const std::string_view after = Trim(rest_.substr(0, end));
  done_ = end == rest_.size() && separator_ != ' ';
  rest_.remove_prefix(std::min(rest_.size(), end + 1));
  if (!copied && after.empty()) {
    field = inside;
    return true;
  }
  copy_.append(inside).append(after);
  field = std::string_view(copy_).substr(start);
  return true;
}

}  // namespace polyreg

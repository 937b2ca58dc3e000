#include "fit/record_tokenizer.h"

#include <algorithm>
#include <cstring>

namespace polyreg {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

bool HoldsQuote(std::string_view text) {
  return !text.empty() && std::memchr(text.data(), '"', text.size()) != nullptr;
}

}  // namespace

void QuoteMachine::Step(char c) {
  const bool separates = separator == 0     ? c == ',' || c == ';' || c == '\t'
                         : separator == ' ' ? c == ' ' || c == '\t'
                                            : c == separator;
  switch (state) {
    case State::RecordStart:
      if (c == '#') {
        state = State::Comment;
      } else if (c == '"') {
        state = State::Quoted;
      } else if (IsBlank(c)) {
      } else {
        state = separates ? State::FieldStart : State::Unquoted;
      }
      break;
    case State::Comment:
      break;
    case State::FieldStart:
      if (c == '"') {
        state = State::Quoted;
      } else if (!separates && !IsBlank(c)) {
        state = State::Unquoted;
      }
      break;
    case State::Unquoted:
      if (separates) {
        state = State::FieldStart;
      }
      break;
    case State::Quoted:
      if (c == '"') {
        state = State::QuoteInQuoted;
      }
      break;
    case State::QuoteInQuoted:
      state = c == '"' ? State::Quoted : separates ? State::FieldStart : State::Unquoted;
      break;
  }
}

RecordTokenizer::RecordTokenizer(long long skipLines, bool streamStart)
    : skipLines_(skipLines), started_(!streamStart) {}

std::optional<std::size_t> RecordTokenizer::RecordEndIn(std::string_view text) const {
  if (partial_.empty() && machine_.state == QuoteMachine::State::RecordStart) {
    return 0;
  }
  QuoteMachine machine = machine_;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') {
      machine.Step(text[i]);
    } else if (machine.EndsRecord()) {
      return i + 1;
    }
  }
  return std::nullopt;
}

void RecordTokenizer::SetSeparator(char separator) {
  machine_.separator = separator;
}

bool RecordTokenizer::Feed(std::string_view text, RecordSink& sink) {
  if (stopped_) {
    return false;
  }
  // The byte order mark, which may be cut between pieces too.
  while (!started_ && !text.empty()) {
    if (text.front() == kByteOrderMark[byteOrderMark_]) {
      text.remove_prefix(1);
      started_ = ++byteOrderMark_ == kByteOrderMark.size();
      continue;
    }
    started_ = true;
    if (byteOrderMark_ > 0 && !Line(kByteOrderMark.substr(0, byteOrderMark_), false, sink)) {
      return false;
    }
  }
  // Where the piece's next quote is: the lines before it need no look for one.
  const char* quote =
      static_cast<const char*>(text.empty() ? nullptr : std::memchr(text.data(), '"', text.size()));
  while (!text.empty()) {
    if (quote != nullptr && quote < text.data()) {
      quote = static_cast<const char*>(std::memchr(text.data(), '"', text.size()));
    }
    quoteFree_ = quote == nullptr ? text.data() + text.size() : quote;
    const void* at = std::memchr(text.data(), '\n', text.size());
    const std::size_t length =
        at == nullptr ? text.size()
                      : static_cast<std::size_t>(static_cast<const char*>(at) - text.data());
    if (!Line(text.substr(0, length), at != nullptr, sink)) {
      stopped_ = true;
      return false;
    }
    text.remove_prefix(at == nullptr ? length : length + 1);
  }
  KeepHeld();
  return true;
}

// The piece ends: a record viewed in it is copied before it goes.
void RecordTokenizer::KeepHeld() {
  if (!held_.empty()) {
    const std::string_view held = held_;
    held_ = {};
    Keep(held);
  }
}

bool RecordTokenizer::Finish(RecordSink& sink) {
  if (stopped_) {
    return false;
  }
  if (!started_ && byteOrderMark_ > 0) {
    started_ = true;
    if (!Line(kByteOrderMark.substr(0, byteOrderMark_), false, sink)) {
      return false;
    }
  }
  if (partial_.empty() || skipLines_ > 0) {
    return true;
  }
  const QuoteMachine::State state = machine_.state;
  const bool unclosed = !machine_.EndsRecord();
  machine_.state = QuoteMachine::State::RecordStart;
  if (state == QuoteMachine::State::RecordStart || state == QuoteMachine::State::Comment) {
    return true;
  }
  const std::string text = std::move(partial_);
  partial_.clear();
  return Emit(text, partialQuoted_, unclosed, sink);
}

bool RecordTokenizer::Refuse(long long line, bool spans) {
  tooLong_ = line;
  tooLongSpans_ = spans;
  return false;
}

// A piece of one line: all of it when `ended` (its line end follows).
bool RecordTokenizer::Line(std::string_view line, bool ended, RecordSink& sink) {
  if (!ended && !held_.empty()) {
    KeepHeld();  // the record goes on past the piece
  }
  if (skipLines_ > 0) {
    if (ended) {
      --skipLines_;
      ++nextLine_;
    }
    return true;
  }
  if (ended && partial_.empty() && machine_.state == QuoteMachine::State::RecordStart &&
      line.data() + line.size() <= quoteFree_) {
    // The common line: whole in this piece, its own record, no quotes.
    const long long number = nextLine_++;
    if (line.empty() || IsBlank(line.front()) || line.front() == '#') {
      const auto first = std::find_if_not(line.begin(), line.end(), IsBlank);
      if (first == line.end() || *first == '#') {
        return true;
      }
    }
    if (line.size() > kMostLineBytes) {
      return Refuse(number, false);
    }
    if (line.back() == '\r') {
      line.remove_suffix(1);
    }
    Record record;
    record.text = line;
    record.line = number;
    return sink.OnRecord(record);
  }
  if (partial_.empty() && held_.empty() && machine_.state == QuoteMachine::State::RecordStart) {
    partialLine_ = nextLine_;
    partialQuoted_ = false;
  }
  if (partial_.size() + held_.size() + line.size() > kMostLineBytes) {
    return Refuse(partialLine_, partialLine_ != nextLine_);
  }
  for (const char c : line) {
    machine_.Step(c);
  }
  partialQuoted_ = partialQuoted_ || HoldsQuote(line);
  if (!ended) {
    Keep(line);
    return true;
  }
  ++nextLine_;
  if (!machine_.EndsRecord()) {
    // The line end is inside a quoted field: the record goes on. While it
    // lies whole in this piece it is only viewed there, not copied.
    if (partial_.empty()) {
      const char* start = held_.empty() ? line.data() : held_.data();
      held_ = {start, static_cast<std::size_t>(line.data() + line.size() + 1 - start)};
    } else {
      Keep(line);
      Keep("\n");
    }
    return true;
  }
  const QuoteMachine::State state = machine_.state;
  machine_.state = QuoteMachine::State::RecordStart;
  const bool skipped =
      state == QuoteMachine::State::RecordStart || state == QuoteMachine::State::Comment;
  bool going = true;
  if (!skipped) {
    if (!held_.empty()) {
      going = Emit({held_.data(), held_.size() + line.size()}, partialQuoted_, false, sink);
    } else if (partial_.empty()) {
      going = Emit(line, partialQuoted_, false, sink);
    } else {
      Keep(line);
      going = Emit(partial_, partialQuoted_, false, sink);
    }
  }
  held_ = {};
  partial_.clear();
  return going;
}

bool RecordTokenizer::Emit(std::string_view text, bool quoted, bool unclosed, RecordSink& sink) {
  if (!text.empty() && text.back() == '\r' && !unclosed) {
    text.remove_suffix(1);
  }
  Record record;
  record.text = text;
  record.line = partialLine_;
  record.quoted = quoted;
  record.unclosed = unclosed;
  return sink.OnRecord(record);
}

// In a buffer that grows by doubling up to the longest record and no further
// (a reallocation's copy and the buffer stay within twice that).
void RecordTokenizer::Keep(std::string_view text) {
  const std::size_t needed = partial_.size() + text.size();
  if (needed > partial_.capacity()) {
    partial_.reserve(std::min(kMostLineBytes + 1, std::max(needed, 2 * partial_.capacity())));
  }
  partial_.append(text);
}

}  // namespace polyreg

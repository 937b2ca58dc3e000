// The records of a data file, as RFC 4180 has them: a record ends at a line
// end outside quotes, so a quoted field may hold the delimiter, line breaks
// and doubled quotes. A push parser: fed pieces of any size, it hands each
// record that is not a blank or a comment line to a sink, with the number of
// its first line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace polyreg {

// The most bytes a record may hold (its line end aside): a record is kept
// whole while it is read, and this bounds the memory that takes whatever the
// input (/dev/zero is refused at its first 16 MiB). Generous, so that a
// number written with millions of zeros still reads.
inline constexpr std::size_t kMostLineBytes = std::size_t{16} << 20;

struct Record {
  std::string_view text;  // without its line end (nor a CR before it); quotes as written
  long long line = 0;     // the number of its first line, from 1
  bool quoted = false;    // it holds a '"', so that its fields need unquoting
  bool unclosed = false;  // the data ended inside a quoted field
};

class RecordSink {
 public:
  // False to stop the reading.
  virtual bool OnRecord(const Record& record) = 0;

 protected:
  ~RecordSink() = default;
};

// Where the bytes so far leave a record: a quote opens a quoted field only
// at a field's start (after blanks); inside one, a doubled quote is a quote
// and a single one closes it. Before the separator is known, a comma, a
// semicolon or a tab may end a field.
struct QuoteMachine {
  enum class State : unsigned char {
    RecordStart,    // only blanks since the record began
    Comment,        // its first character is '#': the line is a comment
    FieldStart,     // only blanks since a separator
    Unquoted,       // in a field that did not begin with a quote, or after one closed
    Quoted,         // in a quoted field
    QuoteInQuoted,  // a quote in a quoted field: it closes the field unless another follows
  };
  State state = State::RecordStart;
  char separator = 0;  // 0 while unknown; ' ' for runs of blanks

  void Step(char c);
  // Whether a line end now ends the record (else it is inside a quoted field).
  bool EndsRecord() const {
    return state != State::Quoted;
  }
};

class RecordTokenizer {
 public:
  // `skipLines`: lines passed over at the start before anything is read;
  // `streamStart`: the bytes are the stream's first (a byte order mark is
  // looked for), else a part of it from a record's start.
  explicit RecordTokenizer(long long skipLines = 0, bool streamStart = true);

  // Where the record under way ends in `text`, just past its line end: 0
  // when no record is under way, nothing when it goes on past `text`.
  std::optional<std::size_t> RecordEndIn(std::string_view text) const;

  // The separator, once the first record has told it (quotes open after it).
  void SetSeparator(char separator);

  // Hands each whole record of `text` to the sink; false once the sink said
  // stop or a record is too long (TooLong then says where).
  bool Feed(std::string_view text, RecordSink& sink);
  // The last record, when the data does not end with a line end.
  bool Finish(RecordSink& sink);

  // The first line of a record longer than kMostLineBytes, and whether it
  // spans lines (a quote left open).
  std::optional<long long> TooLong() const {
    return tooLong_;
  }
  bool TooLongSpansLines() const {
    return tooLongSpans_;
  }
  // The lines read so far (the line ends seen).
  long long Lines() const {
    return nextLine_ - 1;
  }

 private:
  bool Line(std::string_view line, bool ended, RecordSink& sink);
  bool Emit(std::string_view text, bool quoted, bool unclosed, RecordSink& sink);
  bool Refuse(long long line, bool spans);
  void Keep(std::string_view text);
  void KeepHeld();

  long long nextLine_ = 1;  // the number of the line the next byte belongs to
  long long skipLines_;
  std::size_t byteOrderMark_ = 0;  // its bytes matched at the start so far
  bool started_ = false;           // past the byte order mark
  QuoteMachine machine_;
  const char* quoteFree_ = nullptr;  // the piece holds no quote before this
  std::string partial_;              // a record begun but not ended, copied
  std::string_view held_;            // or viewed in the piece fed, with its lines' ends
  long long partialLine_ = 0;        // its first line
  bool partialQuoted_ = false;       // it holds a quote
  std::optional<long long> tooLong_;
  bool tooLongSpans_ = false;
  bool stopped_ = false;
};

}  // namespace polyreg

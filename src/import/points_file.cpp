#include "import/points_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "console/termination.h"
#include "keyboard/field_parser.h"
#include "keyboard/line_editor.h"
#include "platform/printable_text.h"
#include "workflow/workflow_state.h"

namespace polyreg {
namespace {

// A points file holds at most 50 points; anything this large is not one (and a
// device that never ends, such as /dev/zero, stops here).
constexpr std::size_t kMaxFileBytes = 16 << 20;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool IsSeparator(char c) {
  return IsBlank(c) || c == ',' || c == ';';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::size_t SkipDigits(std::string_view text, std::size_t i) {
  while (i < text.size() && IsDigit(text[i])) {
    ++i;
  }
  return i;
}

// A number in the C locale: sign, digits with at most one decimal point, an
// exponent with E or e.
bool IsNumber(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    ++i;
  }
  const std::size_t integerEnd = SkipDigits(text, i);
  std::size_t digits = integerEnd - i;
  i = integerEnd;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fractionEnd = SkipDigits(text, i + 1);
    digits += fractionEnd - (i + 1);
    i = fractionEnd;
  }
  if (digits == 0) {
    return false;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      ++i;
    }
    const std::size_t exponentEnd = SkipDigits(text, i);
    if (exponentEnd == i) {
      return false;
    }
    i = exponentEnd;
  }
  return i == text.size();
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

// The two fields of a line "x SEP y", where SEP is blanks with at most one
// comma or semicolon among them; nothing when the line is not two numbers.
std::optional<PointText> SplitPoint(std::string_view line) {
  line = Trim(line);
  std::size_t end = 0;
  while (end < line.size() && !IsSeparator(line[end])) {
    ++end;
  }
  std::size_t next = end;
  while (next < line.size() && IsBlank(line[next])) {
    ++next;
  }
  if (next < line.size() && (line[next] == ',' || line[next] == ';')) {
    ++next;
  }
  while (next < line.size() && IsBlank(line[next])) {
    ++next;
  }
  const std::string_view x = line.substr(0, end);
  const std::string_view y = line.substr(next);
  if (next == end || !IsNumber(x) || !IsNumber(y)) {
    return std::nullopt;
  }
  return PointText{std::string(x), std::string(y)};
}

// Why the point entry would not take the field, if it would not.
std::optional<std::string> RefusedField(const std::string& field) {
  constexpr InputTargetType kDouble[] = {InputTargetType::Double};
  const ParsedLine parsed = ParseInputLine(field, kDouble);
  if (parsed.accepted) {
    return std::nullopt;
  }
  return "the point entry does not take " + field + " (" + ErrorMessage(parsed.conversionError) +
         ")";
}

// What is wrong with a point of two numbers, as the point entry sees it.
std::optional<std::string> CheckPoint(const PointText& point) {
  for (const std::string* field : {&point.x, &point.y}) {
    if (std::optional<std::string> refusal = RefusedField(*field)) {
      return refusal;
    }
  }
  const std::string typed = TypedPointLine(point);
  if (typed.size() > kMaxInputLineLength) {
    return "the point is longer than the " + std::to_string(kMaxInputLineLength) +
           " characters a typed line holds";
  }
  constexpr InputTargetType kPoint[] = {InputTargetType::Double, InputTargetType::Double};
  const ParsedLine parsed = ParseInputLine(typed, kPoint);
  if (!parsed.accepted) {
    return "the point entry does not take " + typed;
  }
  if (std::get<double>(parsed.values[0]) == 0 && std::get<double>(parsed.values[1]) == 0) {
    return "the point 0, 0 ends the entry, so it cannot be a data point";
  }
  return std::nullopt;
}

// Why a line is not a point: a control character in it (which a message
// shows escaped), or the form of a point.
std::string NotTwoNumbers(std::string_view line) {
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\t') || byte == 0x7F) {
      return "not two numbers (it holds the control character " +
             PrintableText(std::string_view(&c, 1)) + ")";
    }
  }
  return "not two numbers (x and y in the C locale, separated by a comma, a semicolon, a tab or "
         "blanks)";
}

// A field that starts as a number does (a sign, then a digit or a point and a
// digit).
bool StartsAsNumber(std::string_view field) {
  std::size_t i = 0;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
    ++i;
  }
  return (i < field.size() && IsDigit(field[i])) ||
         (i + 1 < field.size() && field[i] == '.' && IsDigit(field[i + 1]));
}

// A first line that is not two numbers is a header only when none of its
// fields starts as a number: "1,2.O" is a mistyped point, never a header.
bool IsHeader(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size()) {
    std::size_t end = start;
    while (end < line.size() && !IsSeparator(line[end])) {
      ++end;
    }
    if (StartsAsNumber(line.substr(start, end - start))) {
      return false;
    }
    start = end + 1;
  }
  return true;
}

// A file refused, with the reason.
PointsFile FailedFile(std::string error) {
  PointsFile file;
  file.error = std::move(error);
  return file;
}

// A name of a header as written, without blanks or double quotes around it.
std::string_view Unquoted(std::string_view field) {
  field = Trim(field);
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
    field = Trim(field.substr(1, field.size() - 2));
  }
  return field;
}

// The fields of a line split at `separator` outside double quotes.
std::vector<std::string> SplitOutsideQuotes(std::string_view line, char separator) {
  std::vector<std::string> fields;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && line[i] == '"') {
      quoted = !quoted;
    } else if (i == line.size() || (!quoted && line[i] == separator)) {
      fields.emplace_back(Unquoted(line.substr(start, i - start)));
      start = i + 1;
    }
  }
  return fields;
}

// The names of a header line: split at the first comma, semicolon or tab
// outside quotes and at its like, else at blanks ("time (s), U2" names
// "time (s)" and "U2").
std::vector<std::string> HeaderNames(std::string_view line) {
  bool quoted = false;
  for (const char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && (c == ',' || c == ';' || c == '\t')) {
      return SplitOutsideQuotes(line, c);
    }
  }
  std::vector<std::string> names;
  for (std::string_view rest = Trim(line); !rest.empty();) {
    const std::size_t end = rest.find(' ');
    names.emplace_back(Unquoted(rest.substr(0, end)));
    rest = end == std::string_view::npos ? std::string_view() : Trim(rest.substr(end));
  }
  return names;
}

PointsFile Refuse(const std::string& name, std::size_t lineNumber, const std::string& what) {
  return FailedFile(name + ":" + std::to_string(lineNumber) + ": " + what);
}

}  // namespace

std::string TypedPointLine(const PointText& point) {
  return point.x + ", " + point.y;
}

PointsFile ParsePointsText(std::string_view text, const std::string& name) {
  if (text.starts_with(kByteOrderMark)) {
    text.remove_prefix(kByteOrderMark.size());
  }
  PointsFile file;
  bool firstLine = true;
  std::size_t headerNumber = 0;  // the line skipped as a header, if any
  std::string_view headerLine;
  for (std::size_t lineNumber = 1; !text.empty(); ++lineNumber) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    if (Trim(line).empty() || line.starts_with('#')) {
      continue;
    }
    const std::optional<PointText> point = SplitPoint(line);
    const bool header = firstLine;
    firstLine = false;
    if (!point) {
      if (header && IsHeader(line)) {
        headerNumber = lineNumber;
        headerLine = line;
        continue;
      }
      return Refuse(name, lineNumber, NotTwoNumbers(line));
    }
    if (std::optional<std::string> problem = CheckPoint(*point)) {
      return Refuse(name, lineNumber, *problem);
    }
    if (file.points.size() == kMaxPoints) {
      return Refuse(name, lineNumber,
                    "more than " + std::to_string(kMaxPoints) + " points (the table holds " +
                        std::to_string(kMaxPoints) + "; 'polyreg fit FILE' takes any number)");
    }
    file.points.push_back(*point);
  }
  if (file.points.empty() && headerNumber != 0) {
    // The only line was taken for a header: it is what is wrong.
    return Refuse(name, headerNumber, "no points: the only line is " + NotTwoNumbers(headerLine));
  }
  if (file.points.empty()) {
    file.error = name + ": no points";
  }
  if (const std::vector<std::string> names = HeaderNames(headerLine); names.size() == 2) {
    file.xName = names[0];
    file.yName = names[1];
  }
  return file;
}

PointsFile ReadPointsFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return FailedFile(path + ": cannot read it: " + std::strerror(errno));
  }
  std::string text;
  std::array<char, 65536> buffer{};
  for (;;) {
    const ssize_t count = read(fd, buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count < 0) {
      const int error = errno;
      close(fd);
      return FailedFile(path + ": cannot read it: " + std::strerror(error));
    }
    if (count == 0) {
      break;
    }
    text.append(buffer.data(), static_cast<std::size_t>(count));
    if (text.size() > kMaxFileBytes) {
      close(fd);
      return FailedFile(path +
                        ": larger than 16 MiB, too large for a file of at most 50 points ('polyreg "
                        "fit FILE' takes any number)");
    }
  }
  close(fd);
  return ParsePointsText(text, path);
}

}  // namespace polyreg

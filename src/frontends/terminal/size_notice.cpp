/*
 * Builds a notice with the current and the required size, wraps it to the terminal's width and
 * places each line by its own cursor move.
 */
#include "frontends/terminal/size_notice.h"

#include <sstream>
#include <vector>

#include "frontends/terminal/terminal_geometry.h"

namespace polyreg {
namespace {

// The words of `text` in lines of at most `width` characters; a longer word is
// cut to the width.
std::vector<std::string> WrappedLines(const std::string& text, int width) {
  // Starting with one empty line keeps `lines.back()` valid, even for text without words.
  std::vector<std::string> lines(1);
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    std::string& line = lines.back();
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.emplace_back();
    }
    // Asks for `lines.back()` anew, since `emplace_back` may have moved the strings and left
    // `line` dangling.
    if (!lines.back().empty()) {
      lines.back() += ' ';
    }
    lines.back().append(word, 0, static_cast<std::size_t>(width));
  }
  return lines;
}

}  // namespace

std::string SizeNoticeScreen(int columns, int rows) {
  std::ostringstream text;
  text << "The terminal is " << columns << "x" << rows << "; polyreg needs at least "
       << kSmallestColumns << "x" << kSmallestRows << ". Please make it larger.";
  std::string out = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
  // A width of 0 or less becomes 1, because a negative one would turn into a huge count when
  // converted to `std::size_t`.
  const std::vector<std::string> lines = WrappedLines(text.str(), columns > 0 ? columns : 1);
  for (int row = 0; row < rows && row < static_cast<int>(lines.size()); ++row) {
    out += "\x1b[" + std::to_string(row + 1) + "H" + lines[static_cast<std::size_t>(row)];
  }
  return out;
}

}  // namespace polyreg

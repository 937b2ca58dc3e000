// The tables of `polyreg fit`'s text: columns as wide as their widest cell,
// two blanks apart, and never wider than the page. A table wider than that is
// split into blocks of whole columns, one under the other after a blank line,
// each headed again by the first column (as R prints a wide data frame).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace polyreg {

inline constexpr std::size_t kTextWidth = 80;

struct TextTable {
  std::vector<std::vector<std::string>> rows;  // the first is the header
  std::vector<bool> rightAligned;              // per column; left where not given
};

std::string TableText(const TextTable& table, std::size_t width = kTextWidth);

// Every line of `text` longer than `width` broken at its last blank within
// the width (a word longer than the width stays whole on a line of its own):
// the prose lines of the text, which the tables' splitting does not reach.
std::string WithinWidth(const std::string& text, std::size_t width = kTextWidth);

// The width of a text in character cells: UTF-8 continuation bytes take none.
std::size_t Columns(const std::string& text);

}  // namespace polyreg

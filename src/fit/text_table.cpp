#include "fit/text_table.h"

#include <algorithm>

namespace polyreg {
namespace {

constexpr std::size_t kGap = 2;

std::vector<std::size_t> WidthsOf(const TextTable& table) {
  std::vector<std::size_t> widths;
  for (const auto& row : table.rows) {
    widths.resize(std::max(widths.size(), row.size()), 0);
    for (std::size_t c = 0; c < row.size(); ++c) {
      widths[c] = std::max(widths[c], Columns(row[c]));
    }
  }
  return widths;
}

// Blocks of columns [first, end) after column 0, each fitting `width` with
// column 0 before it (at least one column a block, however wide).
std::vector<std::pair<std::size_t, std::size_t>> BlocksOf(const std::vector<std::size_t>& widths,
                                                          std::size_t width) {
  std::vector<std::pair<std::size_t, std::size_t>> blocks;
  std::size_t first = 1;
  while (first < widths.size()) {
    std::size_t used = widths[0] + kGap + widths[first];
    std::size_t end = first + 1;
    while (end < widths.size() && used + kGap + widths[end] <= width) {
      used += kGap + widths[end];
      ++end;
    }
    blocks.emplace_back(first, end);
    first = end;
  }
  if (blocks.empty()) {
    blocks.emplace_back(1, 1);
  }
  return blocks;
}

std::string Cell(const std::string& text, std::size_t width, bool right) {
  const std::string pad(width - std::min(width, Columns(text)), ' ');
  return right ? pad + text : text + pad;
}

}  // namespace

std::size_t Columns(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string WithinWidth(const std::string& text, std::size_t width) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string line = text.substr(start, end - start);
    while (Columns(line) > width) {
      // The last blank whose text before it fits, else the first blank.
      std::size_t cut = std::string::npos;
      for (std::size_t i = line.find(' '); i != std::string::npos; i = line.find(' ', i + 1)) {
        if (Columns(line.substr(0, i)) > width && cut != std::string::npos) {
          break;
        }
        cut = i;
      }
      if (cut == std::string::npos || cut == 0) {
        break;
      }
      out += line.substr(0, cut) + "\n";
      line.erase(0, line.find_first_not_of(' ', cut));
    }
    out += line;
    if (end < text.size()) {
      out += "\n";
    }
    start = end + 1;
  }
  return out;
}

std::string TableText(const TextTable& table, std::size_t width) {
  const std::vector<std::size_t> widths = WidthsOf(table);
  if (widths.empty()) {
    return "";
  }
  std::string out;
  for (const auto& [first, end] : BlocksOf(widths, width)) {
    if (!out.empty()) {
      out += "\n";
    }
    for (const auto& row : table.rows) {
      std::string line;
      for (std::size_t c = 0; c < end && c < row.size(); ++c) {
        if (c != 0 && c < first) {
          continue;
        }
        const bool right = c < table.rightAligned.size() && table.rightAligned[c];
        const bool last = c + 1 == end || c + 1 == row.size();
        line += last && !right ? row[c] : Cell(row[c], widths[c], right);
        if (!last) {
          line.append(kGap, ' ');
        }
      }
      out += line + "\n";
    }
  }
  return out;
}

}  // namespace polyreg

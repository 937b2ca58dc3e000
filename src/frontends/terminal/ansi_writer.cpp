/*
 * Frame compares each grid cell with shown_; for one that differs it moves the cursor, sets the
 * colours and appends the glyph, and at the end it brings the cursor up to date. MoveTo, SetPen
 * and ShowCursor work alike: each compares what is wanted with the recorded terminal state,
 * appends bytes only for a difference and updates the record. The record runs ahead of the
 * terminal, so the returned bytes must be sent whole and in order.
 */
#include "frontends/terminal/ansi_writer.h"

#include <array>
#include <cassert>

#include "platform/colours.h"
#include "platform/glyphs.h"

namespace polyreg {
namespace {

// Gaps of up to this many unchanged cells are rewritten rather than jumped
// over, when that is shorter than a cursor move.
constexpr int kLongestRewrittenGap = 3;

// The ANSI colour order is red 1, green 2, blue 4; the PC's is blue 1, green
// 2, red 4.
int AnsiIndex(int colour) {
  // Bits 0 and 2 change places and bit 1 stays: blue 1 becomes 4, and 6 (red and green) becomes 3.
  return (colour & 2) | ((colour & 1) << 2) | ((colour & 4) >> 2);
}

void AppendNumber(std::string& out, int value) {
  out += std::to_string(value);
}

}  // namespace

std::uint32_t ColourRgb(int colour) {
  const Rgb rgb = kStandardColours[colour & 15];
  return (std::uint32_t{rgb.red} << 16) | (std::uint32_t{rgb.green} << 8) | rgb.blue;
}

std::string ColourParameters(int colour, bool foreground, ColourDepth depth) {
  std::string out;
  if (depth == ColourDepth::TrueColour) {
    const std::uint32_t rgb = ColourRgb(colour);
    out += foreground ? "38;2;" : "48;2;";
    AppendNumber(out, static_cast<int>(rgb >> 16));
    out += ';';
    AppendNumber(out, static_cast<int>((rgb >> 8) & 0xFF));
    out += ';';
    AppendNumber(out, static_cast<int>(rgb & 0xFF));
    return out;
  }
  // Bit 3 picks the bright range: colour 12 as foreground is 90 + AnsiIndex(4) = 91.
  const int base = (colour & 8) != 0 ? (foreground ? 90 : 100) : (foreground ? 30 : 40);
  AppendNumber(out, base + AnsiIndex(colour & 7));
  return out;
}

AnsiWriter::AnsiWriter(ColourDepth depth) : depth_(depth) {}

// shown_ keeps its old cells, but with valid_ false the next Frame repaints without comparing
// against them.
void AnsiWriter::Invalidate() {
  valid_ = false;
  penKnown_ = false;
  row_ = -1;
  column_ = -1;
  cursorKnown_ = false;
  shapeKnown_ = false;
}

std::string AnsiWriter::Frame(const CellGrid& grid) {
  assert(grid.cells.size() == static_cast<std::size_t>(grid.columns) * grid.rows &&
         "a grid holds columns x rows cells");
  std::string out;
  const bool repaint = !valid_ || grid.columns != columns_ || grid.rows != rows_;
  if (repaint) {
    // The reset comes before the clear because many terminals fill erased cells with the current
    // background colour.
    out += "\x1b[0m\x1b[H\x1b[2J";
    penKnown_ = false;
    row_ = 0;
    column_ = 0;
    columns_ = grid.columns;
    rows_ = grid.rows;
    shown_.assign(grid.cells.size(), ShownCell{});
  }
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      const std::size_t index = static_cast<std::size_t>(row) * columns_ + column;
      const ShownCell& cell = grid.cells[index];
      if (!repaint && cell == shown_[index]) {
        continue;
      }
      MoveTo(out, row, column);
      SetPen(out, cell);
      AppendUtf8(out, GlyphCodePoint(cell.code));
      shown_[index] = cell;
      // Autowrap is off: after the last column the cursor stays there.
      column_ = column + 1 < columns_ ? column + 1 : -1;
    }
  }
  valid_ = true;
  ShowCursor(out, grid.cursor, grid.cursorShape);
  return out;
}

void AnsiWriter::MoveTo(std::string& out, int row, int column) {
  if (row == row_ && column == column_) {
    return;
  }
  if (row == row_ && column_ >= 0 && column > column_) {
    const int gap = column - column_;
    // Up to three ASCII characters are shorter than the move they replace: a gap of 3 costs 3
    // bytes against 4 for ESC [ 3 C.
    bool rewrite = valid_ && penKnown_ && gap <= kLongestRewrittenGap;
    for (int c = column_; rewrite && c < column; ++c) {
      // Rewriting must leave the skipped cells looking the same, so each has to match the current
      // pen. A glyph outside ASCII takes several bytes and would lose the saving.
      const ShownCell& cell = shown_[static_cast<std::size_t>(row) * columns_ + c];
      rewrite = cell.foreground == pen_.foreground && cell.background == pen_.background &&
                cell.blink == pen_.blink && GlyphCodePoint(cell.code) < 0x80;
    }
    if (rewrite) {
      for (int c = column_; c < column; ++c) {
        const ShownCell& cell = shown_[static_cast<std::size_t>(row) * columns_ + c];
        out.push_back(static_cast<char>(GlyphCodePoint(cell.code)));
      }
    } else {
      out += "\x1b[";
      if (gap > 1) {
        AppendNumber(out, gap);
      }
      out += 'C';
    }
  } else {
    out += "\x1b[";
    // A parameter left out counts as 1, so the top-left is ESC [ H and the start of row 3 is ESC [
    // 4 H.
    if (row > 0 || column > 0) {
      AppendNumber(out, row + 1);
    }
    if (column > 0) {
      out += ';';
      AppendNumber(out, column + 1);
    }
    out += 'H';
  }
  row_ = row;
  column_ = column;
}

void AnsiWriter::SetPen(std::string& out, const ShownCell& cell) {
  if (penKnown_ && cell.foreground == pen_.foreground && cell.background == pen_.background &&
      cell.blink == pen_.blink) {
    return;
  }
  std::string parameters;
  const auto add = [&parameters](const std::string& parameter) {
    if (!parameters.empty()) {
      parameters += ';';
    }
    parameters += parameter;
  };
  // An unknown pen starts from a reset, which also turns blinking off; the blink test below then
  // needs to add only 5, never 25.
  if (!penKnown_) {
    add("0");
  }
  if (!penKnown_ || cell.foreground != pen_.foreground) {
    add(ColourParameters(cell.foreground, true, depth_));
  }
  if (!penKnown_ || cell.background != pen_.background) {
    add(ColourParameters(cell.background, false, depth_));
  }
  if (penKnown_ ? cell.blink != pen_.blink : cell.blink) {
    add(cell.blink ? "5" : "25");
  }
  out += "\x1b[" + parameters + "m";
  // The character code is copied too, but pen comparisons look only at the colours and blink.
  pen_ = cell;
  penKnown_ = true;
}

void AnsiWriter::ShowCursor(std::string& out, const HardwareCursor& cursor,
                            TerminalCursorShape shape) {
  const bool visible = cursor.visible && cursor.row >= 0 && cursor.row < rows_ &&
                       cursor.column >= 0 && cursor.column < columns_;
  // A hidden cursor is neither moved nor given a shape; both wait until it is visible again.
  if (!visible) {
    if (!cursorKnown_ || cursorShown_) {
      out += "\x1b[?25l";
    }
    cursorKnown_ = true;
    cursorShown_ = false;
    return;
  }
  if (!shapeKnown_ || shape_ != shape) {
    out += shape == TerminalCursorShape::Underline ? "\x1b[3 q" : "\x1b[1 q";
    shapeKnown_ = true;
    shape_ = shape;
  }
  // Drawing moves the terminal's cursor, so it is put in place after the last cell and before it
  // is shown.
  MoveTo(out, cursor.row, cursor.column);
  if (!cursorKnown_ || !cursorShown_) {
    out += "\x1b[?25h";
  }
  cursorKnown_ = true;
  cursorShown_ = true;
}

void AnsiWriter::InvalidateCursorHidden() {
  Invalidate();
  // These follow Invalidate(), which clears cursorKnown_. The next frame then sends no second
  // hide, and a visible cursor is switched on again.
  cursorKnown_ = true;
  cursorShown_ = false;
}

}  // namespace polyreg

/*
 * Renders parts of the virtual display as plain text that tests can compare. A row takes two
 * lines, its characters and then its attributes, while the cursor and pixels have dumps of their
 * own.
 */
#include "frontends/headless/screen_dump.h"

#include <array>
#include <cstdio>

#include "platform/glyphs.h"

namespace polyreg {
namespace {

std::string RowText(const VirtualDisplay& display, int row) {
  std::string text;
  std::size_t keep = 0;
  for (int column = 0; column < display.columns; ++column) {
    const std::uint8_t code = CellAt(display, row, column).code;
    if (code >= 32 && code <= 126) {
      text.push_back(static_cast<char>(code));
    } else {
      text += GlyphUtf8(code);
    }
    // Remembers the length after the last cell that is neither blank nor 0. Cutting there drops
    // trailing blanks without splitting a glyph of several bytes.
    if (code != ' ' && code != 0) {
      keep = text.size();
    }
  }
  text.resize(keep);
  return text;
}

std::string AttributeRuns(const VirtualDisplay& display, int row) {
  std::string runs;
  int column = 0;
  while (column < display.columns) {
    const std::uint8_t attribute = CellAt(display, row, column).attribute;
    int length = 0;
    while (column + length < display.columns &&
           CellAt(display, row, column + length).attribute == attribute) {
      ++length;
    }
    // Equal neighbours are merged: 80 cells of attribute 07 give "07*80", and a change after 10
    // cells gives "07*10 70*70".
    std::array<char, 16> run{};
    std::snprintf(run.data(), run.size(), "%s%02X*%d", runs.empty() ? "" : " ", attribute, length);
    runs += run.data();
    column += length;
  }
  return runs;
}

}  // namespace

std::string DumpRows(const VirtualDisplay& display, int firstRow, int lastRow) {
  std::string dump;
  // Rows are numbered from 1 and include lastRow, while cells count from 0, hence the row - 1
  // below.
  for (int row = firstRow; row <= lastRow; ++row) {
    std::array<char, 8> label{};
    std::snprintf(label.data(), label.size(), "%02d|", row);
    dump += label.data() + RowText(display, row - 1) + "\n";
    dump += "  |" + AttributeRuns(display, row - 1) + "\n";
  }
  return dump;
}

std::string DumpCursor(const VirtualDisplay& display) {
  const HardwareCursor& cursor = display.cursor;
  return "cursor " + std::to_string(cursor.row + 1) + "," + std::to_string(cursor.column + 1) +
         (cursor.visible ? " visible " : " hidden ") +
         (cursor.shape == CursorShape::Underline ? "underline" : "lower-half") + "\n";
}

std::string DumpPixels(const VirtualDisplay& display, int x1, int y1, int x2, int y2) {
  std::string dump;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      // One character per pixel, both corners included. Values above 9 run on past the digits in
      // ASCII, so 10 shows as ":".
      dump.push_back(static_cast<char>('0' + PixelAt(display, x, y)));
    }
    dump.push_back('\n');
  }
  return dump;
}

}  // namespace polyreg

/*
 * RenderHalfBlockScreen builds the grid from the top down: the downsampled picture, then the text
 * rows, then blanks up to the full size. MakeHalfBlockLayout decides how many rows each part gets.
 * HalfBlockTextCell maps a cursor position through the same layout, so it must be given the one
 * the screen was drawn with.
 */
#include "frontends/terminal/half_blocks.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace polyreg {
namespace {

constexpr int kPictureTextRows = 19;  // display text rows drawn as picture
constexpr int kShownTextRows = kTextRows - kPictureTextRows;

// The part [first, last) of 0..size-1 that piece `index` of `count` covers;
// never empty, so a grid finer than the picture repeats pixels.
std::pair<int, int> Span(int index, int count, int size) {
  // The end of one piece is the start of the next while pieces are at least a pixel wide: piece 1
  // of 3 over 320 is [106, 213). With 640 pieces, pieces 0 and 1 both cover pixel 0.
  const int first = index * size / count;
  const int last = std::max((index + 1) * size / count, first + 1);
  return {first, last};
}

std::uint8_t SubCellAttribute(const PixelPicture& pixels, std::pair<int, int> columns,
                              std::pair<int, int> rows) {
  std::array<int, 4> count{};
  for (int y = rows.first; y < rows.second; ++y) {
    for (int x = columns.first; x < columns.second; ++x) {
      ++count[pixels[y * kPixelWidth + x] & 3];
    }
  }
  std::uint8_t best = 0;
  for (std::uint8_t attribute = 1; attribute < 4; ++attribute) {
    // Attribute 0 is held to have no votes, so one pixel of another colour beats it. The strict
    // comparison keeps the lower attribute on a tie: counts 9, 1, 3, 3 give 2.
    if (count[attribute] > (best == 0 ? 0 : count[best])) {
      best = attribute;
    }
  }
  return best;
}

BlockCell HalfBlock(std::uint8_t top, std::uint8_t bottom) {
  if (top == bottom) {
    return BlockCell{' ', top, top};
  }
  return BlockCell{kUpperHalfBlock, top, bottom};
}

}  // namespace

HalfBlockLayout MakeHalfBlockLayout(int columns, int rows, bool withLastTextRow) {
  assert(columns > 0 && rows > 0);
  HalfBlockLayout layout;
  layout.columns = columns;
  layout.rows = rows;
  layout.picturePixelRows = kPictureTextRows * kGlyphSize;
  // One row is always kept for the picture, so a grid of a single row has no text rows.
  layout.textRows = std::min(kShownTextRows - (withLastTextRow ? 0 : 1), rows - 1);
  // Square sub-cells: a column is 320/columns pixels wide, a cell row twice that.
  const int proportional = (layout.picturePixelRows * columns + kPixelWidth) / (2 * kPixelWidth);
  // Text rows are served first and the picture gets what is left, at most its proportional height.
  // At 80 columns that height is 12480 / 640 = 19; with 24 rows and all six text rows the picture
  // is squeezed to 18. The lower bound of 1 matters on very narrow grids, where the height rounds
  // to 0.
  layout.pictureRows = std::max(1, std::min(rows - layout.textRows, proportional));
  layout.firstTextRow = kPictureTextRows;
  return layout;
}

std::vector<BlockCell> DownsampleHalfBlocks(const PixelPicture& pixels,
                                            const PicturePalette& palette, int pixelRows,
                                            int columns, int cellRows) {
  assert(pixelRows > 0 && pixelRows <= kPixelHeight && columns > 0 && cellRows > 0);
  std::vector<BlockCell> cells;
  cells.reserve(static_cast<std::size_t>(columns) * cellRows);
  for (int row = 0; row < cellRows; ++row) {
    // Each cell row is two sub-rows: with 152 pixel rows on 19 cell rows, row 0 takes pixel rows
    // 0..3 on top and 4..7 below.
    const auto top = Span(2 * row, 2 * cellRows, pixelRows);
    const auto bottom = Span(2 * row + 1, 2 * cellRows, pixelRows);
    for (int column = 0; column < columns; ++column) {
      const auto span = Span(column, columns, kPixelWidth);
      cells.push_back(HalfBlock(palette[SubCellAttribute(pixels, span, top)],
                                palette[SubCellAttribute(pixels, span, bottom)]));
    }
  }
  return cells;
}

std::vector<BlockCell> TextRowCells(const VirtualDisplay& display, int row, int columns) {
  const std::uint8_t background = display.palette[0];
  std::vector<BlockCell> cells(columns, BlockCell{' ', background, background});
  // The smaller width bounds the loop, so a narrow grid cuts the text and a wide one keeps its
  // blanks.
  for (int column = 0; column < std::min(columns, display.columns); ++column) {
    const Cell cell = CellAt(display, row, column);
    cells[column] = BlockCell{cell.code, display.palette[cell.attribute & 3], background};
  }
  return cells;
}

std::vector<BlockCell> RenderHalfBlockScreen(const VirtualDisplay& display,
                                             const HalfBlockLayout& layout) {
  const std::uint8_t background = display.palette[0];
  std::vector<BlockCell> screen =
      DownsampleHalfBlocks(RenderPixels(display), display.palette, layout.picturePixelRows,
                           layout.columns, layout.pictureRows);
  for (int i = 0; i < layout.textRows; ++i) {
    const std::vector<BlockCell> text =
        TextRowCells(display, layout.firstTextRow + i, layout.columns);
    screen.insert(screen.end(), text.begin(), text.end());
  }
  // The layout never gives picture and text more than layout.rows together, so this only adds
  // blank rows.
  screen.resize(static_cast<std::size_t>(layout.columns) * layout.rows,
                BlockCell{' ', background, background});
  return screen;
}

std::optional<BlockPosition> HalfBlockTextCell(const HalfBlockLayout& layout, int row, int column) {
  const int textRow = row - layout.firstTextRow;
  if (textRow < 0 || textRow >= layout.textRows || column < 0 || column >= layout.columns) {
    return std::nullopt;
  }
  // Text takes one cell per character, so only the row shifts: with 38 picture rows, display row
  // 24 lands on cell row 43.
  return BlockPosition{layout.pictureRows + textRow, column};
}

}  // namespace polyreg

// The terminal's size in cells and, where known, the size of one cell in
// pixels (what the pixel protocols need to size and place the picture).
#pragma once

namespace polyreg {

// The smallest terminal that shows the display: 80x24 (see shown_rows.h).
inline constexpr int kSmallestColumns = 80;
inline constexpr int kSmallestRows = 24;

// The program shows 80x25 cells and a 320x200 picture whatever the terminal
// says of itself; what a terminal reports (its size, the replies to the probe)
// is held to these limits, so that a terminal that lies, or a pseudo-terminal
// of 65535x65535, cannot make a frame large or slow:
// - a terminal larger than kLargestColumns x kLargestRows is taken as that
//   large (the display fills the top-left cells anyway);
// - a cell larger than kLargestCellPixels either way is taken as not told (no
//   terminal's font is that large; the next source of the cell size counts);
// - a picture sent in pixels (sixel) is at most kLargestPicturePixels either
//   way, on fewer whole cells where the terminal's cells would make it larger.
inline constexpr int kLargestColumns = 4096;
inline constexpr int kLargestRows = 4096;
inline constexpr int kLargestCellPixels = 512;
inline constexpr int kLargestPicturePixels = 4096;

struct PixelSize {
  int width = 0;
  int height = 0;

  bool Known() const {
    return width > 0 && height > 0;
  }
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The cell size as told, or 0x0 (not told) when it is no size a cell has.
inline PixelSize SaneCell(PixelSize cell) {
  const auto sane = [](int pixels) { return pixels > 0 && pixels <= kLargestCellPixels; };
  return sane(cell.width) && sane(cell.height) ? cell : PixelSize{};
}

struct TerminalGeometry {
  int columns = 80;
  int rows = 25;
  PixelSize cell;  // 0x0 when the terminal did not tell

  friend bool operator==(const TerminalGeometry&, const TerminalGeometry&) = default;
};

// The geometry held to the limits above.
inline TerminalGeometry SaneGeometry(const TerminalGeometry& geometry) {
  return {geometry.columns < kLargestColumns ? geometry.columns : kLargestColumns,
          geometry.rows < kLargestRows ? geometry.rows : kLargestRows, SaneCell(geometry.cell)};
}

}  // namespace polyreg

// The terminal's size in cells and, where known, the size of one cell in
// pixels (what the pixel protocols need to size and place the picture).
#pragma once

namespace polyreg {

// The smallest terminal that shows the display: 80x24 (see shown_rows.h).
inline constexpr int kSmallestColumns = 80;
inline constexpr int kSmallestRows = 24;

struct PixelSize {
  int width = 0;
  int height = 0;

  bool Known() const {
    return width > 0 && height > 0;
  }
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

struct TerminalGeometry {
  int columns = 80;
  int rows = 25;
  PixelSize cell;  // 0x0 when the terminal did not tell

  friend bool operator==(const TerminalGeometry&, const TerminalGeometry&) = default;
};

}  // namespace polyreg

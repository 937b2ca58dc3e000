// The virtual PC colour display: the text cells, the 320x200 four-colour pixel
// plane with its palette and border, and the hardware cursor. The console and
// graphics services write only here; a frontend presents it.
//
// Rows and columns here count from 0 (hardware positions); the console
// services count from 1 and convert at the call.
#pragma once

#include <array>
#include <cstdint>

namespace polyreg {

inline constexpr int kTextRows = 25;
inline constexpr int kMaxColumns = 80;
inline constexpr int kPixelWidth = 320;
inline constexpr int kPixelHeight = 200;
inline constexpr int kGlyphSize = 8;  // graphics-mode character cells are 8x8 pixels

enum class DisplayMode : std::uint8_t {
  Text,      // colour text, 40 or 80 columns
  Graphics,  // 320x200, 2 bits per pixel, 40x25 character cells over it
};

enum class CursorShape : std::uint8_t {
  Underline,  // bottom scan line of the cell (overwrite)
  LowerHalf,  // lower half of the cell (insert)
};

struct Cell {
  std::uint8_t code = ' ';
  // Text mode: bits 0-3 foreground, 4-6 background, 7 blink. Graphics mode: the
  // pixel attribute the character was drawn in.
  std::uint8_t attribute = 0x07;

  friend bool operator==(const Cell&, const Cell&) = default;
};

struct HardwareCursor {
  int row = 0;
  int column = 0;
  bool visible = false;
  CursorShape shape = CursorShape::Underline;

  friend bool operator==(const HardwareCursor&, const HardwareCursor&) = default;
};

struct VirtualDisplay {
  DisplayMode mode = DisplayMode::Text;
  int columns = 80;
  // Row-major, kMaxColumns cells per row whatever the width. In the graphics
  // mode the cells keep the characters drawn into the picture, so that a
  // frontend can show them as text.
  std::array<Cell, kTextRows * kMaxColumns> cells{};
  // Four pixels per byte, the leftmost in the two high bits.
  std::array<std::uint8_t, kPixelWidth * kPixelHeight / 4> plane{};
  std::array<std::uint8_t, 4> palette{0, 11, 13, 15};
  std::uint8_t border = 0;
  HardwareCursor cursor;
  // Bumped on every change, so a frontend can skip presenting an unchanged screen.
  std::uint64_t revision = 0;
};

Cell CellAt(const VirtualDisplay& display, int row, int column);
std::uint8_t PixelAt(const VirtualDisplay& display, int x, int y);
void SetPixel(VirtualDisplay& display, int x, int y, std::uint8_t attribute);

// Switches mode and width; the whole screen is blanked (black), the palette and
// border return to their reset values and the cursor goes home.
void SelectDisplayMode(VirtualDisplay& display, DisplayMode mode, int columns);

// Puts a character into a cell. In the graphics mode its 8x8 glyph is drawn into
// the cell's pixels: glyph pixels in the attribute's low two bits, the rest 0.
void WriteCell(VirtualDisplay& display, int row, int column, std::uint8_t code,
               std::uint8_t attribute);

// Blanks rows top..bottom over the whole width (graphics: their pixels become 0).
void BlankRows(VirtualDisplay& display, int top, int bottom, std::uint8_t attribute);

// Moves rows top+1..bottom up one row and blanks row bottom.
void ScrollRowsUp(VirtualDisplay& display, int top, int bottom, std::uint8_t fillAttribute);

void FillPixels(VirtualDisplay& display, std::uint8_t attribute);

// The 320x200 picture as presented: one attribute per pixel, with the graphics
// cursor (the inverted cell) applied when it is visible.
std::array<std::uint8_t, kPixelWidth * kPixelHeight> RenderPixels(const VirtualDisplay& display);

}  // namespace polyreg

/*
 * Keeps the text cells and the four-colour pixel plane of a VirtualDisplay in step. The character
 * functions change the cells first and, in graphics mode only, repeat the change in the plane as
 * glyph pixels or zeros. SetPixel and FillPixels change the plane alone, so the cells do not
 * follow them. Each public function that changes the display reaches Touch, ScrollRowsUp by way of
 * BlankRows, so the revision moves. RenderPixels reads the plane and lays the cursor over a copy.
 */
#include "platform/virtual_display.h"

#include <algorithm>
#include <cassert>

#include "platform/font.h"

namespace polyreg {
namespace {

constexpr std::uint8_t kBlankAttribute = 0x07;  // what a mode switch leaves: grey on black
constexpr int kBytesPerPixelRow = kPixelWidth / 4;

// The stride is 80 cells even when 40 columns are shown: row 1 starts at index 80 in both widths.
int CellIndex(int row, int column) {
  assert(row >= 0 && row < kTextRows && column >= 0 && column < kMaxColumns);
  return row * kMaxColumns + column;
}

void Touch(VirtualDisplay& display) {
  ++display.revision;
}

// lastPixelRow is included, hence the + 1 for the end: pixel rows 192 to 199 clear bytes 15360 up
// to, but not including, 16000.
void BlankPixelRows(VirtualDisplay& display, int firstPixelRow, int lastPixelRow) {
  auto first = display.plane.begin() + firstPixelRow * kBytesPerPixelRow;
  auto last = display.plane.begin() + (lastPixelRow + 1) * kBytesPerPixelRow;
  std::fill(first, last, std::uint8_t{0});
}

// A glyph row (the leftmost pixel in bit 7) as the mask of its eight 2-bit
// pixels in the two plane bytes: the left byte in the low half.
constexpr std::array<std::uint16_t, 256> kRowPixels = [] {
  std::array<std::uint16_t, 256> masks{};
  for (int bits = 0; bits < 256; ++bits) {
    for (int x = 0; x < kGlyphSize; ++x) {
      if ((bits >> (kGlyphSize - 1 - x) & 1) != 0) {
        const int byte = x / 4;
        const int shift = 6 - 2 * (x % 4);
        // Pixel x = 0 (bit 7) gives 3 << 6, 0x00C0 in the left byte; x = 7 (bit 0) gives 3 << 8,
        // 0x0300 in the right one.
        masks[bits] = static_cast<std::uint16_t>(masks[bits] | 3 << (8 * byte + shift));
      }
    }
  }
  return masks;
}();

// A glyph's 8x8 pixels into a cell of the plane: each glyph row is the two
// plane bytes of the cell's pixel row, set pixels in `ink`, the rest 0.
void DrawGlyph(VirtualDisplay& display, int row, int column,
               const std::array<std::uint8_t, kGlyphSize>& glyph, std::uint8_t ink) {
  // Only 40 glyphs fit across the plane, although CellIndex accepts 80 columns; column 40 would
  // already land in the next pixel row.
  assert(column * kGlyphSize < kPixelWidth);
  // The product repeats the two ink bits in all eight pixel positions: ink 2 gives 0xAAAA, which
  // the row mask then cuts to the glyph's shape. Ink above 3 would spill into neighbouring pixels.
  const auto inkPixels = static_cast<std::uint16_t>(ink * 0x5555);
  std::uint8_t* bytes = display.plane.data() + row * kGlyphSize * kBytesPerPixelRow + column * 2;
  for (const std::uint8_t bits : glyph) {
    const auto pixels = static_cast<std::uint16_t>(kRowPixels[bits] & inkPixels);
    bytes[0] = static_cast<std::uint8_t>(pixels & 0xFF);
    bytes[1] = static_cast<std::uint8_t>(pixels >> 8);
    bytes += kBytesPerPixelRow;
  }
}

}  // namespace

Cell CellAt(const VirtualDisplay& display, int row, int column) {
  return display.cells[CellIndex(row, column)];
}

std::uint8_t PixelAt(const VirtualDisplay& display, int x, int y) {
  assert(x >= 0 && x < kPixelWidth && y >= 0 && y < kPixelHeight);
  const int shift = 6 - 2 * (x & 3);
  return (display.plane[y * kBytesPerPixelRow + x / 4] >> shift) & 3;
}

void SetPixel(VirtualDisplay& display, int x, int y, std::uint8_t attribute) {
  assert(x >= 0 && x < kPixelWidth && y >= 0 && y < kPixelHeight);
  const int shift = 6 - 2 * (x & 3);
  std::uint8_t& byte = display.plane[y * kBytesPerPixelRow + x / 4];
  // The pixel's old bits are cleared first and the byte's other three pixels stay: x = 5 has shift
  // 4, so the mask removes 0x30.
  byte = static_cast<std::uint8_t>((byte & ~(3 << shift)) | ((attribute & 3) << shift));
  Touch(display);
}

void SelectDisplayMode(VirtualDisplay& display, DisplayMode mode, int columns) {
  assert(columns == 40 || columns == 80);
  display.mode = mode;
  display.columns = columns;
  // In graphics mode the blank attribute is 0, to agree with the zeroed plane.
  display.cells.fill(Cell{' ', mode == DisplayMode::Text ? kBlankAttribute : std::uint8_t{0}});
  display.plane.fill(0);
  display.palette = {0, 11, 13, 15};
  display.border = 0;
  // Only the position is reset; the cursor's visibility and shape survive a mode switch.
  display.cursor.row = 0;
  display.cursor.column = 0;
  Touch(display);
}

void WriteCell(VirtualDisplay& display, int row, int column, std::uint8_t code,
               std::uint8_t attribute) {
  display.cells[CellIndex(row, column)] = Cell{code, attribute};
  if (display.mode == DisplayMode::Graphics) {
    DrawGlyph(display, row, column, Glyph8x8(code), attribute & 3);
  }
  Touch(display);
}

void BlankRows(VirtualDisplay& display, int top, int bottom, std::uint8_t attribute) {
  for (int row = top; row <= bottom; ++row) {
    std::fill_n(display.cells.begin() + CellIndex(row, 0), kMaxColumns, Cell{' ', attribute});
  }
  if (display.mode == DisplayMode::Graphics) {
    BlankPixelRows(display, top * kGlyphSize, (bottom + 1) * kGlyphSize - 1);
  }
  Touch(display);
}

void ScrollRowsUp(VirtualDisplay& display, int top, int bottom, std::uint8_t fillAttribute) {
  if (bottom > top) {
    // A forward copy suits the overlap because the target lies before the source. The end is row
    // bottom's start plus one row, since CellIndex(bottom + 1, 0) would fail its assert for row
    // 24.
    std::copy(display.cells.begin() + CellIndex(top + 1, 0),
              display.cells.begin() + CellIndex(bottom, 0) + kMaxColumns,
              display.cells.begin() + CellIndex(top, 0));
    if (display.mode == DisplayMode::Graphics) {
      const int rowBytes = kGlyphSize * kBytesPerPixelRow;
      std::copy(display.plane.begin() + (top + 1) * rowBytes,
                display.plane.begin() + (bottom + 1) * rowBytes,
                display.plane.begin() + top * rowBytes);
    }
  }
  // Also serves a region of one row, where nothing moves.
  BlankRows(display, bottom, bottom, fillAttribute);
}

void FillPixels(VirtualDisplay& display, std::uint8_t attribute) {
  const std::uint8_t a = attribute & 3;
  // Attribute 2 becomes 0xAA, four pixels of value 2.
  display.plane.fill(static_cast<std::uint8_t>(a << 6 | a << 4 | a << 2 | a));
  Touch(display);
}

std::array<std::uint8_t, kPixelWidth * kPixelHeight> RenderPixels(const VirtualDisplay& display) {
  std::array<std::uint8_t, kPixelWidth * kPixelHeight> pixels{};
  for (int y = 0; y < kPixelHeight; ++y) {
    for (int x = 0; x < kPixelWidth; ++x) {
      pixels[y * kPixelWidth + x] = PixelAt(display, x, y);
    }
  }
  const HardwareCursor& cursor = display.cursor;
  // A cursor past the shown rows or columns is skipped, as its pixels would fall into other rows
  // or beyond the array.
  if (display.mode == DisplayMode::Graphics && cursor.visible && cursor.row < kTextRows &&
      cursor.column < display.columns) {
    const int firstLine = cursor.shape == CursorShape::LowerHalf ? kGlyphSize / 2 : 0;
    for (int y = firstLine; y < kGlyphSize; ++y) {
      for (int x = 0; x < kGlyphSize; ++x) {
        // XOR with 3 swaps 0 with 3 and 1 with 2, so the cursor differs from whatever lies under
        // it.
        pixels[(cursor.row * kGlyphSize + y) * kPixelWidth + cursor.column * kGlyphSize + x] ^= 3;
      }
    }
  }
  return pixels;
}

}  // namespace polyreg

// Turns the virtual display into the bytes that show it on an ANSI terminal,
// sending only what changed since the last frame.
//
// The display fills the top-left 80x25 cells of the terminal; a 40-column
// screen uses the left 40 of them and the rest stays black. Each character code
// is sent as the Unicode character of its glyph, so control codes in cells are
// shown, never acted on. Colours are the 16 of the PC colour display, either
// exactly (24-bit SGR) or as the 16 ANSI colours. The cursor is shown only
// while the display's cursor is visible, as a blinking underline or block
// (the grid's TerminalCursorShape; terminals have no half-cell cursor).
//
// Besides the display's own cells the writer takes any grid of cells from the
// top-left of the terminal (cell_grid.h).
//
// The writer assumes autowrap is off (so the bottom-right cell can be written
// without scrolling) and that nothing else writes to the terminal between
// frames; Invalidate() after anything that disturbs it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontends/terminal/cell_grid.h"
#include "platform/virtual_display.h"

namespace polyreg {

enum class ColourDepth : std::uint8_t {
  Ansi16,      // SGR 30-37/90-97 and 40-47/100-107
  TrueColour,  // SGR 38;2;r;g;b and 48;2;r;g;b
};

// The RGB value (0xRRGGBB) of a colour number 0..15.
std::uint32_t ColourRgb(int colour);

// The SGR parameters of a colour number 0..15 as foreground or background
// ("38;2;r;g;b", "97", ...).
std::string ColourParameters(int colour, bool foreground, ColourDepth depth);

class AnsiWriter {
 public:
  explicit AnsiWriter(ColourDepth depth);

  // The bytes that bring the terminal from the last frame to this one; empty
  // when nothing changed. After Invalidate() the terminal is cleared and every
  // cell drawn.
  std::string Frame(const CellGrid& grid);
  std::string Frame(const VirtualDisplay& display) {
    return Frame(DisplayGrid(display));
  }

  // Forgets what the terminal shows.
  void Invalidate();
  // Forgets what the terminal shows but for the cursor, which something else
  // has hidden (the size notice).
  void InvalidateCursorHidden();

 private:
  void MoveTo(std::string& out, int row, int column);
  void SetPen(std::string& out, const ShownCell& cell);
  void ShowCursor(std::string& out, const HardwareCursor& cursor, TerminalCursorShape shape);

  ColourDepth depth_;
  // The cells the terminal shows, columns_ a row.
  std::vector<ShownCell> shown_;
  int columns_ = 0;
  int rows_ = 0;
  bool valid_ = false;
  // The pen and cursor position the terminal has now; -1 or !penKnown_ when
  // unknown.
  ShownCell pen_;
  bool penKnown_ = false;
  int row_ = -1;
  int column_ = -1;
  // The cursor's visibility and shape as last sent.
  bool cursorKnown_ = false;
  bool cursorShown_ = false;
  bool shapeKnown_ = false;
  TerminalCursorShape shape_ = TerminalCursorShape::Underline;
};

}  // namespace polyreg

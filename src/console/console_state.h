// The state of the character screen: grid size, print position, text viewport
// and colours. Rows and columns count from 1.
#pragma once

#include <cstdint>

namespace polyreg {

enum class PrintSeparator : std::uint8_t {
  Comma,      // on to the next 14-column print zone
  Semicolon,  // nothing
  LineEnd,    // end the line
};

inline constexpr int kPrintZoneWidth = 14;

struct ConsoleState {
  std::uint8_t columns = 80;
  std::uint8_t rows = 25;
  std::uint8_t cursorRow = 1;
  // 1..columns+1; columns+1 means the last cell of the row has just been written.
  std::uint8_t cursorColumn = 1;
  std::uint8_t viewportTop = 1;
  std::uint8_t viewportBottom = 24;
  std::uint8_t foregroundColour = 7;  // 0..31, 16..31 blinking
  std::uint8_t backgroundColour = 0;  // 0..15
  std::uint8_t textAttribute = 7;
  std::uint8_t fillAttribute = 7;
  // Row 25 shows the function keys (switched with Ctrl+T while a line is edited).
  bool functionKeyLineOn = false;
};

}  // namespace polyreg

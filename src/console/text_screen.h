// The character screen: character output with wrapping and scrolling inside the
// text viewport, clearing, modes, width, colours and the bell.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/virtual_display.h"

namespace polyreg {

struct ConsoleServices;

// Writes one character at the cursor (13 is the line end).
void PutChar(ConsoleServices& services, std::uint8_t code);

// Column 1 of the next row, scrolling the text viewport on its last row.
void NewLine(ConsoleServices& services);

// The character side of ClearScreen: blanks the text viewport (every row in the
// graphics mode), draws or blanks row 25 and puts the cursor at the top of the
// viewport.
void ClearTextScreen(ConsoleServices& services);

void SetTextViewport(ConsoleServices& services, int top, int bottom);

// The character side of SetScreenMode: switches the display into `mode` (40
// columns in the graphics mode) with the text layout and colours that mode
// starts with, and draws the function-key line when it is on.
void SelectConsoleMode(ConsoleServices& services, DisplayMode mode);

void SetTextWidth(ConsoleServices& services, int columns, std::optional<int> rows = std::nullopt);
void SetTextColor(ConsoleServices& services, std::optional<int> foreground,
                  std::optional<int> background);
void Beep(ConsoleServices& services);

// Switches the function-key line on row 25 on or off (drawn or blanked at once).
void SetFunctionKeyLine(ConsoleServices& services, bool on);

// Places the hardware cursor on the print position (hidden unless shown).
void SyncHardwareCursor(ConsoleServices& services);

}  // namespace polyreg

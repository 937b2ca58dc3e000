// The character screen: character output with wrapping and scrolling inside the
// text viewport, clearing, modes, width, colours and the bell.
#pragma once

#include <cstdint>
#include <optional>

namespace polyreg {

struct Services;

// Writes one character at the cursor (13 is the line end).
void PutChar(Services& services, std::uint8_t code);

// Column 1 of the next row, scrolling the text viewport on its last row.
void NewLine(Services& services);

void ClearScreen(Services& services);
void SetTextViewport(Services& services, int top, int bottom);
// Mode 0 is colour text, mode 1 the 320x200 four-colour graphics mode.
void SetScreenMode(Services& services, int mode);
void SetTextWidth(Services& services, int columns, std::optional<int> rows = std::nullopt);
void SetTextColor(Services& services, std::optional<int> foreground, std::optional<int> background);
void Beep(Services& services);

// Switches the function-key line on row 25 on or off (drawn or blanked at once).
void SetFunctionKeyLine(Services& services, bool on);

// Places the hardware cursor on the print position (hidden unless shown).
void SyncHardwareCursor(Services& services);

}  // namespace polyreg

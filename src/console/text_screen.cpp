/*
 * Keeps the console's print position, viewport, width and colours, and applies them to the virtual
 * display's cells. Characters go through PutChar, which leaves wrapping and scrolling to NewLine;
 * both also feed the transcript. Console rows and columns count from 1 while the display's count
 * from 0, hence the subtractions at each display call. Functions that move the position or change
 * the layout finish with SyncHardwareCursor, so the visible cursor follows. Invalid arguments go
 * to ReportRuntimeError, which does not return, so the code after a check can rely on it.
 */
#include "console/text_screen.h"

#include <string>

#include "console/console_services.h"
#include "console/termination.h"

namespace polyreg {
namespace {

constexpr int kLastRow = 25;
constexpr int kFunctionKeySlot = 8;

VirtualDisplay& Display(ConsoleServices& services) {
  return services.machine.display;
}

bool InGraphicsMode(const ConsoleServices& services) {
  return services.machine.display.mode == DisplayMode::Graphics;
}

void DrawFunctionKeyLine(ConsoleServices& services) {
  VirtualDisplay& display = Display(services);
  const ConsoleState& console = services.console;
  BlankRows(display, kLastRow - 1, kLastRow - 1, console.fillAttribute);
  // One number per 8-column slot: 80 columns hold keys 1 to 10, 40 columns only 1 to 5. Key 10
  // starts at zero-based column 72.
  for (int key = 1; key <= console.columns / kFunctionKeySlot; ++key) {
    const std::string number = std::to_string(key);
    for (std::size_t i = 0; i < number.size(); ++i) {
      WriteCell(display, kLastRow - 1, (key - 1) * kFunctionKeySlot + static_cast<int>(i),
                static_cast<std::uint8_t>(number[i]), console.textAttribute);
    }
  }
}

// Row 25 after a clear or a mode switch: the function keys or blanks.
void RefreshLastRow(ConsoleServices& services) {
  if (services.console.functionKeyLineOn) {
    DrawFunctionKeyLine(services);
  } else {
    BlankRows(Display(services), kLastRow - 1, kLastRow - 1, services.console.fillAttribute);
  }
}

void ResetTextLayout(ConsoleState& console) {
  console.rows = kLastRow;
  console.viewportTop = 1;
  console.viewportBottom = 24;
  console.cursorRow = 1;
  console.cursorColumn = 1;
}

// The console's colours after a mode switch: grey on black in the text mode,
// attribute 3 on 0 in the graphics mode.
void ResetColours(ConsoleState& console, DisplayMode mode) {
  const bool graphics = mode == DisplayMode::Graphics;
  console.foregroundColour = 7;
  console.backgroundColour = 0;
  console.textAttribute = graphics ? 3 : 7;
  console.fillAttribute = graphics ? 0 : 7;
}

}  // namespace

void PutChar(ConsoleServices& services, std::uint8_t code) {
  if (code == 13) {
    NewLine(services);
    return;
  }
  ConsoleState& console = services.console;
  // The wrap is put off until another character comes. After a write in column 80 the position is
  // 81, so a line end arriving then moves down one row, not two.
  if (console.cursorColumn > console.columns) {
    NewLine(services);
  }
  VirtualDisplay& display = Display(services);
  WriteCell(display, console.cursorRow - 1, console.cursorColumn - 1, code, console.textAttribute);
  TranscribeCharacter(services.machine.transcript, code);
  ++console.cursorColumn;
  SyncHardwareCursor(services);
}

void NewLine(ConsoleServices& services) {
  ConsoleState& console = services.console;
  console.cursorColumn = 1;
  // Row 25 can lie below the viewport. From there the position joins the viewport's last row, and
  // the test below then scrolls the viewport instead of stepping past the screen.
  if (console.cursorRow == kLastRow) {
    console.cursorRow = console.viewportBottom;
  }
  if (console.cursorRow == console.viewportBottom) {
    ScrollRowsUp(Display(services), console.viewportTop - 1, console.viewportBottom - 1,
                 console.fillAttribute);
  } else {
    ++console.cursorRow;
  }
  TranscribeNewLine(services.machine.transcript);
  SyncHardwareCursor(services);
}

void ClearTextScreen(ConsoleServices& services) {
  ConsoleState& console = services.console;
  if (InGraphicsMode(services)) {
    // The viewport is ignored here, and attribute 0 is used whatever the fill attribute is.
    BlankRows(Display(services), 0, kLastRow - 1, 0);
  } else {
    BlankRows(Display(services), console.viewportTop - 1, console.viewportBottom - 1,
              console.fillAttribute);
  }
  RefreshLastRow(services);
  console.cursorRow = console.viewportTop;
  console.cursorColumn = 1;
  SyncHardwareCursor(services);
}

void SetTextViewport(ConsoleServices& services, int top, int bottom) {
  ConsoleState& console = services.console;
  // Row 25 is allowed as the bottom, and a viewport of a single row is valid. Nothing is stored
  // until the check has passed.
  if (!(1 <= top && top <= bottom && bottom <= console.rows)) {
    ReportRuntimeError(services, kIllegalFunctionCall);
  }
  console.viewportTop = static_cast<std::uint8_t>(top);
  console.viewportBottom = static_cast<std::uint8_t>(bottom);
  console.cursorRow = static_cast<std::uint8_t>(top);
  console.cursorColumn = 1;
  SyncHardwareCursor(services);
}

void SelectConsoleMode(ConsoleServices& services, DisplayMode mode) {
  ConsoleState& console = services.console;
  if (mode == DisplayMode::Graphics) {
    // Only the graphics mode forces a width. A later switch back to text keeps these 40 columns
    // until SetTextWidth changes them.
    console.columns = 40;
  }
  SelectDisplayMode(Display(services), mode, console.columns);
  ResetTextLayout(console);
  // Comes before the function-key line is drawn, since the drawing uses the new mode's attributes.
  ResetColours(console, mode);
  if (console.functionKeyLineOn) {
    DrawFunctionKeyLine(services);
  }
  SyncHardwareCursor(services);
}

void SetTextWidth(ConsoleServices& services, int columns, std::optional<int> rows) {
  ConsoleState& console = services.console;
  const int newRows = rows.value_or(console.rows);
  // An unchanged size returns before the mode check, so asking for 40 columns by 25 rows in the
  // graphics mode does nothing rather than raising an error.
  if (columns == console.columns && newRows == console.rows) {
    return;
  }
  if (InGraphicsMode(services) || (columns != 40 && columns != 80) || newRows != kLastRow) {
    ReportRuntimeError(services, kIllegalFunctionCall);
  }
  // The colours are left as they are, unlike in SelectConsoleMode; only the layout starts afresh.
  console.columns = static_cast<std::uint8_t>(columns);
  SelectDisplayMode(Display(services), DisplayMode::Text, columns);
  ResetTextLayout(console);
  if (console.functionKeyLineOn) {
    DrawFunctionKeyLine(services);
  }
  SyncHardwareCursor(services);
}

void SetTextColor(ConsoleServices& services, std::optional<int> foreground,
                  std::optional<int> background) {
  ConsoleState& console = services.console;
  // At least one colour must be given. An omitted one counts as 0 here merely to pass the range
  // test, and keeps its stored value below.
  const bool valid = (foreground || background) && foreground.value_or(0) >= 0 &&
                     foreground.value_or(0) <= 31 && background.value_or(0) >= 0 &&
                     background.value_or(0) <= 15;
  if (!valid || InGraphicsMode(services)) {
    ReportRuntimeError(services, kIllegalFunctionCall);
  }
  console.foregroundColour =
      static_cast<std::uint8_t>(foreground.value_or(console.foregroundColour));
  console.backgroundColour =
      static_cast<std::uint8_t>(background.value_or(console.backgroundColour));
  // The background's low three bits go to bits 4 to 6 and the foreground's low four to bits 0 to
  // 3; a foreground of 16 or more sets bit 7. Foreground 30 on background 9 gives 16 + 14 + 128 =
  // 158.
  int attribute = (console.backgroundColour % 8) * 16 + console.foregroundColour % 16;
  if (console.foregroundColour >= 16) {
    attribute += 128;
  }
  console.textAttribute = static_cast<std::uint8_t>(attribute);
  // Later scrolls and clears fill with the new colours; cells already on the screen are not
  // touched.
  console.fillAttribute = console.textAttribute;
}

void Beep(ConsoleServices& services) {
  TranscribeBell(services.machine.transcript);
  services.machine.frontend.Bell();
}

void SetFunctionKeyLine(ConsoleServices& services, bool on) {
  services.console.functionKeyLineOn = on;
  if (on) {
    DrawFunctionKeyLine(services);
  } else {
    BlankRows(Display(services), kLastRow - 1, kLastRow - 1, services.console.fillAttribute);
  }
}

void SyncHardwareCursor(ConsoleServices& services) {
  const ConsoleState& console = services.console;
  HardwareCursor& cursor = Display(services).cursor;
  cursor.row = console.cursorRow - 1;
  // While a wrap is pending the position is one past the width, so the cursor stays on the last
  // column: position 81 of 80 gives zero-based column 79.
  cursor.column =
      console.cursorColumn > console.columns ? console.columns - 1 : console.cursorColumn - 1;
}

}  // namespace polyreg

/*
 * Lays out printed items on the character screen. Numbers become text first, then take the same
 * path as strings: break the row if the item will not fit, write its characters, then let the
 * separator place the next item. The cursor column in the console state is the only layout state
 * carried between calls.
 */
#include "console/print.h"

#include <string>

#include "console/console_services.h"
#include "console/number_format.h"
#include "console/text_screen.h"

namespace polyreg {
namespace {

constexpr std::size_t kLongestString = 255;

// An item that does not fit on the rest of a started row begins a new one.
void StartRowIfNeeded(ConsoleServices& services, std::size_t length) {
  const ConsoleState& console = services.console;
  const int used = console.cursorColumn - 1;
  // With 80 columns and 75 used, 5 characters stay on the row and 6 start a new one. An empty row
  // is never skipped, however long the item.
  if (used > 0 &&
      (length > static_cast<std::size_t>(console.columns - used) || length > kLongestString)) {
    NewLine(services);
  }
}

void ApplySeparator(ConsoleServices& services, PrintSeparator separator) {
  switch (separator) {
    case PrintSeparator::LineEnd:
      NewLine(services);
      return;
    case PrintSeparator::Semicolon:
      return;
    case PrintSeparator::Comma: {
      const ConsoleState& console = services.console;
      const int used = console.cursorColumn - 1;
      const int blanks = kPrintZoneWidth - used % kPrintZoneWidth;
      // A whole zone must remain after the blanks. At 80 columns, 10 used gives 4 blanks, while 56
      // used would need 28 of the 24 left, so the row ends.
      if (blanks + kPrintZoneWidth <= console.columns - used) {
        for (int i = 0; i < blanks; ++i) {
          PutChar(services, ' ');
        }
      } else if (used > 0) {
        NewLine(services);
      }
      return;
    }
  }
}

void PrintNumberText(ConsoleServices& services, const std::string& formatted,
                     PrintSeparator separator) {
  // The trailing blank counts towards the fit, so it cannot wrap alone.
  PrintItem(services, formatted + " ", separator);
}

}  // namespace

void PrintItem(ConsoleServices& services, std::string_view text, PrintSeparator separator) {
  StartRowIfNeeded(services, text.size());
  for (const char c : text) {
    PutChar(services, static_cast<std::uint8_t>(c));
  }
  ApplySeparator(services, separator);
}

void PrintIndented(ConsoleServices& services, std::string_view text, PrintSeparator separator) {
  // The empty item only applies the comma: from column 1, the text starts at column 15.
  PrintItem(services, "", PrintSeparator::Comma);
  PrintItem(services, text, separator);
}

void PrintItem(ConsoleServices& services, std::int16_t value, PrintSeparator separator) {
  PrintNumberText(services, FormatNumber(value), separator);
}

void PrintItem(ConsoleServices& services, float value, PrintSeparator separator) {
  PrintNumberText(services, FormatNumber(value), separator);
}

void PrintItem(ConsoleServices& services, double value, PrintSeparator separator) {
  PrintNumberText(services, FormatNumber(value), separator);
}

}  // namespace polyreg

// Print items: one value followed by its separator, laid out in 14-column
// print zones on the character screen.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console_state.h"

namespace polyreg {

struct ConsoleServices;

void PrintItem(ConsoleServices& services, std::string_view text, PrintSeparator separator);
// Numbers print as their formatted text followed by one blank.
void PrintItem(ConsoleServices& services, std::int16_t value, PrintSeparator separator);
void PrintItem(ConsoleServices& services, float value, PrintSeparator separator);
void PrintItem(ConsoleServices& services, double value, PrintSeparator separator);

// An empty item with a comma, then `text`: the text in the next print zone, as
// the dialogue indents its lines.
void PrintIndented(ConsoleServices& services, std::string_view text, PrintSeparator separator);

}  // namespace polyreg

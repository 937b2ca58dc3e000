// The line editor: one line of up to 255 characters typed and edited on the
// screen behind the prompt, with echo, until Enter.
#pragma once

#include <cstddef>
#include <string>

namespace polyreg {

struct ConsoleServices;

inline constexpr std::size_t kMaxInputLineLength = 255;

// Reads and edits one line and returns its text when Enter is pressed. The
// cursor is then where it stood when Enter was pressed, so the line end that
// the caller writes next starts from there. A break (Ctrl+C, Ctrl+Break) and
// the end of the key source end the program instead.
std::string ReadInputLine(ConsoleServices& services);

}  // namespace polyreg

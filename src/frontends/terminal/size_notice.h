// The screen shown instead of the display while the terminal is too small.
#pragma once

#include <string>

namespace polyreg {

// The bytes of a cleared screen, the cursor hidden, asking for a larger
// terminal in words wrapped to its width (as many rows as fit).
std::string SizeNoticeScreen(int columns, int rows);

}  // namespace polyreg

// Text as the plot can draw it: cairo refuses a string that is not UTF-8 and
// would fail the whole plot over one byte of a column's name in Latin-1.
#pragma once

#include <string>
#include <string_view>

namespace polyreg {

// `text` with each byte that starts no valid UTF-8 sequence, and each control
// character, replaced by U+FFFD; valid text unchanged.
std::string DrawableText(std::string_view text);

}  // namespace polyreg

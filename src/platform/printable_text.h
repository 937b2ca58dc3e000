// Text from outside (a path, an argument, a line of a file) as a message may
// show it on a terminal: every control character written as \xHH, so that
// nothing echoed into a message can move the cursor, retitle the window,
// change colours or reorder the text around it.
#pragma once

#include <string>
#include <string_view>

namespace polyreg {

// `text` with each C0 control (NUL to US, newline and tab included), DEL, C1
// control (U+0080 to U+009F), direction control (U+202A to U+202E, U+2066 to
// U+2069: they reorder the text after them) and byte that is no part of
// valid UTF-8 written as \xHH, its bytes one by one (ESC is \x1b, U+009B is
// \xc2\x9b, U+202E is \xe2\x80\xae). Valid
// UTF-8 otherwise stays as it is, so a name in any script reads as typed. A
// backslash stays too, so that text made printable is printable text, and the
// way out of every message can make its whole text printable again without
// changing it. With `most`, the text is cut once that many bytes are shown,
// "..." after it.
std::string PrintableText(std::string_view text, std::size_t most = std::string_view::npos);

}  // namespace polyreg

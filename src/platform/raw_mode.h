// The terminal settings the frontends read keys under.
#pragma once

#include <termios.h>

namespace polyreg {

// Keys one by one as they are typed: no line editing, echo or signal keys
// (Ctrl+C arrives as code 3, Ctrl+Z as 26), no flow control (Ctrl+S is 19),
// CR kept as CR, all 8 bits; a read returns as soon as one byte has come.
// The output is left as it was.
termios KeyByKeyInput(termios mode);

// The whole terminal for the screen: the keys as KeyByKeyInput, and in
// addition a break or a parity error is no character, the output is sent as
// written (no CR before LF) and characters are 8 bits.
termios RawTerminal(termios mode);

}  // namespace polyreg

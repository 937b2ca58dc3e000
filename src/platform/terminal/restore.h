// The terminal's way back to the state the program found it in, on every way
// out: the frontend's End() and destructor, exit(), and the signals that end
// the process (TERM, HUP, INT, QUIT) or crash it (SEGV, ABRT, BUS, FPE, ILL).
// The signal path is async-signal-safe: a precomputed undo string, write(),
// tcsetattr(), then the signal again with the action it had before, which
// normally ends the process. Signals that were ignored at start stay ignored.
//
// Also the resize notice: a SIGWINCH handler that writes a byte into a pipe the
// frontend polls.
//
// The state lives in one static record, since signal handlers reach nothing
// else; one terminal is armed at a time.
#pragma once

#include <termios.h>

#include <string_view>

namespace polyreg {

// From now on any way out writes `undo` to `outputFd` and sets `saved` on
// `inputFd` (with TCSAFLUSH, so unread input is not left to the shell).
void ArmTerminalRestore(int inputFd, int outputFd, const termios& saved, std::string_view undo);

// Restores the terminal now, if armed, and takes the signal handlers back.
// Later calls do nothing.
void RestoreTerminal();

// The read end of the resize pipe (non-blocking), -1 while not armed.
int ResizeNotifications();

// Empties the resize pipe; true if a resize was noted.
bool TakeResizeNotifications();

}  // namespace polyreg

// The terminal's way back to the state the program found it in, on every way
// out: the frontend's End() and destructor, exit(), and every signal whose
// default action ends the process (signal(7): TERM, HUP, INT, QUIT, USR1,
// ALRM, the real-time signals ... and the crashes SEGV, ABRT, BUS, FPE, ILL),
// SIGKILL the only exception.
// The signal path is async-signal-safe: a precomputed undo string, write(),
// tcsetattr(), then the signal again with the action it had before, which
// normally ends the process. Signals that were ignored at start stay ignored.
//
// Job control: SIGTSTP writes the undo string, restores the settings and stops
// the process; SIGCONT sets the raw settings again, writes the setup string
// and notes a resume, after which the frontend repaints everything. Where the
// kernel discards the stop (a process group that is orphaned), the terminal
// is taken back at once in the same way.
//
// Also the notices for the frontend: the SIGWINCH and SIGCONT handlers write a
// byte into a pipe it polls.
//
// The state lives in one static record, since signal handlers reach nothing
// else; one terminal is armed at a time.
#pragma once

#include <termios.h>

#include <string_view>

namespace polyreg {

// What the signal paths write before the undo string: CAN and ST end any
// sequence that a frame cut short by the signal left open, and synchronized
// output ends. Other ways out never cut a frame short, and write only the undo
// string: kitty, for one, complains of a stray ST or 2026 reset.
inline constexpr std::string_view kEndCutSequence = "\x18\x1b\\\x1b[?2026l";

// From now on any way out writes `undo` to `outputFd` and sets `saved` on
// `inputFd` (with TCSAFLUSH, so unread input is not left to the shell); a
// resume sets `raw` and writes `setup`. Returns 0, or the error that kept the
// notice pipe from being made: everything else is armed all the same, but no
// resize or resume is noticed (TerminalNotifications() is -1).
[[nodiscard]] int ArmTerminalRestore(int inputFd, int outputFd, const termios& saved,
                                     const termios& raw, std::string_view setup,
                                     std::string_view undo);

// Replaces the setup and undo strings (once the probe has decided the modes).
void SetTerminalStrings(std::string_view setup, std::string_view undo);

// Restores the terminal now, if armed, and takes the signal handlers back.
// Later calls do nothing.
void RestoreTerminal();

// The read end of the notice pipe (non-blocking), -1 while not armed.
int TerminalNotifications();

struct TerminalEvents {
  bool resized = false;
  bool resumed = false;
};

// Empties the notice pipe: what happened since the last call.
TerminalEvents TakeTerminalNotifications();

}  // namespace polyreg

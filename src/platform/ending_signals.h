// The signals whose default action ends the process, for the paths that put
// something right before the process goes: the terminal's restore and the
// removal of a temporary file in progress.
#pragma once

#include <csignal>

namespace polyreg {

// Whether the default action of signal `number` ends the process (signal(7):
// TERM, HUP, INT, QUIT, USR1, ALRM, the real-time signals ... and the crashes
// SEGV, ABRT, BUS, FPE, ILL); SIGKILL, which cannot be caught, is left out.
bool EndsTheProcess(int number);

// Whether the signal that `info` tells of comes back by itself when its
// handler returns: a fault raised by an instruction, which runs again. Any
// other signal must be raised again to reach the action put back (a trap does
// not come back: its instruction is done).
bool ComesBackByItself(int number, const siginfo_t* info);

// Async-signal-safe: puts `previous` back for signal `number` and lets it take
// the signal, raised again unless it comes back by itself; delivered once the
// handler returns.
void PassOn(int number, const siginfo_t* info, const struct sigaction& previous);

// Holds off every signal that can be held, while it lives: for the changes of
// what a signal handler reads, and for steps that must not be cut in two.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &previous_);
  }
  ~SignalsHeld() {
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
  }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_{};
};

}  // namespace polyreg

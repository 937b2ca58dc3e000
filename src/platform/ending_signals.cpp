/*
 * Sorts signals by their default action and hands a caught one back to the action that was there
 * before.
 */
#include "platform/ending_signals.h"

#include <algorithm>
#include <array>

namespace polyreg {
namespace {

constexpr std::array kEndingSignals = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT,
                                       SIGBUS,  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE,
                                       SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM,
                                       SIGPROF, SIGIO,   SIGPWR,    SIGSYS};

bool Fault(int number) {
  return number == SIGSEGV || number == SIGBUS || number == SIGFPE || number == SIGILL;
}

}  // namespace

bool EndsTheProcess(int number) {
  // The real-time range is tested apart because glibc finds its bounds at run time, too late for a
  // constexpr table.
  return std::find(kEndingSignals.begin(), kEndingSignals.end(), number) != kEndingSignals.end() ||
         (number >= SIGRTMIN && number <= SIGRTMAX);
}

bool ComesBackByItself(int number, const siginfo_t* info) {
  // A positive si_code marks a signal the kernel raised; a SIGSEGV sent with kill() carries 0, so
  // PassOn raises it again.
  return Fault(number) && info != nullptr && info->si_code > 0;
}

void PassOn(int number, const siginfo_t* info, const struct sigaction& previous) {
  if (number <= 0 || number >= NSIG) {
    return;
  }
  sigaction(number, &previous, nullptr);
  if (!ComesBackByItself(number, info)) {
    raise(number);
  }
}

}  // namespace polyreg

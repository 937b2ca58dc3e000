/*
 * Gives the terminal its saved settings back at exit, on an ending signal and while the process is
 * suspended, and sets it up again when it continues. ArmTerminalRestore fills one static record,
 * which the signal handlers share, and then installs them. The `armed` flag in it decides whether
 * there is anything to restore. Resizes and resumptions travel as single bytes through a pipe,
 * which TakeTerminalNotifications empties outside the handlers.
 */
#include "platform/terminal/restore.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace polyreg {
namespace {

constexpr std::array<int, 9> kEndingSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                               SIGABRT, SIGBUS, SIGFPE, SIGILL};

constexpr char kResized = 'w';
constexpr char kResumed = 'c';

// A string kept for the signal handlers.
struct Bytes {
  // Fixed storage, so a handler needs no allocation; at most 512 bytes are kept.
  std::array<char, 512> data{};
  std::size_t length = 0;

  void Set(std::string_view bytes) {
    length = std::min(bytes.size(), data.size());
    std::memcpy(data.data(), bytes.data(), length);
  }
};

struct RestoreRecord {
  // True from the end of ArmTerminalRestore until the first restore; the handlers use the saved
  // settings and strings only while it is set.
  std::atomic<bool> armed{false};
  int inputFd = -1;
  int outputFd = -1;
  termios saved{};
  termios raw{};
  Bytes setup;
  Bytes undo;
  std::array<struct sigaction, kEndingSignals.size()> previous{};
  std::array<bool, kEndingSignals.size()> handled{};
  struct sigaction previousResize {};
  struct sigaction previousSuspend {};
  struct sigaction previousContinue {};
  bool suspendHandled = false;
  std::array<int, 2> noticePipe = {-1, -1};
  bool exitHookInstalled = false;
};

RestoreRecord record;

// Async-signal-safe.
void WriteAll(std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    // A write may take only part of the bytes, so the rest is tried again; an error other than an
    // interruption ends the attempt.
    const ssize_t written = write(record.outputFd, data, left);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      break;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
}

void Notify(char event) {
  [[maybe_unused]] const ssize_t written = write(record.noticePipe[1], &event, 1);
}

void WriteAll(const Bytes& bytes) {
  WriteAll(std::string_view(bytes.data.data(), bytes.length));
}

// Async-signal-safe: write() and tcsetattr() only.
void RestoreNow() {
  // The exchange lets one caller through, so the exit hook, a signal and RestoreTerminal do not
  // restore twice.
  if (!record.armed.exchange(false)) {
    return;
  }
  WriteAll(record.undo);
  tcsetattr(record.inputFd, TCSAFLUSH, &record.saved);
}

// The same from a signal handler, which may have cut a frame short.
void RestoreAfterSignal() {
  if (record.armed) {
    WriteAll(kEndCutSequence);
  }
  RestoreNow();
}

void OnSuspend(int number);

void SetSuspendAction(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTSTP, &action, nullptr);
}

// The terminal as the shell had it while the process is stopped.
void OnSuspend(int number) {
  // The interrupted code may be about to read errno, so each handler puts it back.
  const int savedErrno = errno;
  if (record.armed) {
    // Not RestoreNow, which would clear `armed`: OnContinue needs it still set to know that the
    // terminal must be set up again.
    WriteAll(kEndCutSequence);
    WriteAll(record.undo);
    tcsetattr(record.inputFd, TCSAFLUSH, &record.saved);
  }
  // The default action is what really stops the process. The signal is blocked while its own
  // handler runs, so it must also be unblocked for raise() to stop here.
  SetSuspendAction(SIG_DFL);
  sigset_t suspend;
  sigemptyset(&suspend);
  sigaddset(&suspend, number);
  sigprocmask(SIG_UNBLOCK, &suspend, nullptr);
  raise(number);  // stops here until SIGCONT
  SetSuspendAction(OnSuspend);
  errno = savedErrno;
}

void OnContinue(int /*number*/) {
  const int savedErrno = errno;
  if (record.armed) {
    // Settings first, then the setup string, then the notice, so whoever reads the notice finds
    // the terminal ready.
    tcsetattr(record.inputFd, TCSANOW, &record.raw);
    WriteAll(record.setup);
    Notify(kResumed);
  }
  errno = savedErrno;
}

void OnEndingSignal(int number, siginfo_t* info, void* /*context*/) {
  const int savedErrno = errno;
  RestoreAfterSignal();
  // The previous action goes back before the signal comes again, or this handler would catch it a
  // second time.
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (kEndingSignals[i] == number) {
      sigaction(number, &record.previous[i], nullptr);
    }
  }
  // A fault comes back by itself when the faulting instruction runs again; a
  // signal that was sent is sent again. Either way the previous action takes it.
  const bool fault = number == SIGSEGV || number == SIGBUS || number == SIGFPE || number == SIGILL;
  // A positive si_code marks a fault raised by the kernel. A SIGSEGV sent with kill() has code 0
  // and is raised again; it stays pending until this handler returns.
  if (!fault || info == nullptr || info->si_code <= 0) {
    raise(number);
  }
  errno = savedErrno;
}

void OnResize(int /*number*/) {
  const int savedErrno = errno;
  Notify(kResized);
  errno = savedErrno;
}

void InstallJobControl() {
  struct sigaction previous {};
  sigaction(SIGTSTP, nullptr, &previous);
  // A signal that was ignored on entry stays ignored, here and for the ending signals.
  record.suspendHandled = previous.sa_handler != SIG_IGN;
  if (record.suspendHandled) {
    record.previousSuspend = previous;
    SetSuspendAction(OnSuspend);
  }
  struct sigaction resume {};
  resume.sa_handler = OnContinue;
  resume.sa_flags = SA_RESTART;
  sigemptyset(&resume.sa_mask);
  sigaction(SIGCONT, &resume, &record.previousContinue);
}

void InstallHandlers() {
  struct sigaction action {};
  action.sa_sigaction = OnEndingSignal;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    struct sigaction previous {};
    sigaction(kEndingSignals[i], nullptr, &previous);
    record.handled[i] = previous.sa_handler != SIG_IGN;
    if (record.handled[i]) {
      sigaction(kEndingSignals[i], &action, &record.previous[i]);
    }
  }
  // Handlers write to this pipe, so it is non-blocking: a full pipe cannot hang them, and the
  // reader stops when it is empty. The resize and job control handlers are installed only if it
  // exists.
  if (pipe(record.noticePipe.data()) == 0) {
    for (const int fd : record.noticePipe) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    struct sigaction resize {};
    resize.sa_handler = OnResize;
    resize.sa_flags = SA_RESTART;
    sigemptyset(&resize.sa_mask);
    sigaction(SIGWINCH, &resize, &record.previousResize);
    InstallJobControl();
  }
}

void RemoveHandlers() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (record.handled[i]) {
      sigaction(kEndingSignals[i], &record.previous[i], nullptr);
      record.handled[i] = false;
    }
  }
  // An open pipe also tells that those handlers were installed. They go before the pipe is closed,
  // so none writes to a closed descriptor.
  if (record.noticePipe[0] >= 0) {
    sigaction(SIGWINCH, &record.previousResize, nullptr);
    sigaction(SIGCONT, &record.previousContinue, nullptr);
    if (record.suspendHandled) {
      sigaction(SIGTSTP, &record.previousSuspend, nullptr);
      record.suspendHandled = false;
    }
    for (int& fd : record.noticePipe) {
      close(fd);
      fd = -1;
    }
  }
}

// Holds off the signals whose handlers read the record while it changes.
class SignalsHeld {
 public:
  // The old mask is kept and put back, so signals that were already blocked stay blocked.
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

}  // namespace

void ArmTerminalRestore(int inputFd, int outputFd, const termios& saved, const termios& raw,
                        std::string_view setup, std::string_view undo) {
  record.inputFd = inputFd;
  record.outputFd = outputFd;
  record.saved = saved;
  record.raw = raw;
  record.setup.Set(setup);
  record.undo.Set(undo);
  // The hook is registered once, however often the terminal is armed; it does nothing while
  // unarmed.
  if (!record.exitHookInstalled) {
    std::atexit(RestoreNow);
    record.exitHookInstalled = true;
  }
  InstallHandlers();
  // Set last, so a signal during the steps above does not act on a half-filled record.
  record.armed = true;
}

void SetTerminalStrings(std::string_view setup, std::string_view undo) {
  // A handler running between the two calls would pair a new setup with an old undo.
  const SignalsHeld held;
  record.setup.Set(setup);
  record.undo.Set(undo);
}

void RestoreTerminal() {
  // The terminal is given back while the handlers are still in place; only then do the earlier
  // actions return.
  RestoreNow();
  RemoveHandlers();
}

int TerminalNotifications() {
  // This is -1 while no pipe is open.
  return record.noticePipe[0];
}

TerminalEvents TakeTerminalNotifications() {
  TerminalEvents events;
  std::array<char, 64> bytes{};
  // Reads until the pipe is empty, so several resizes in a row come out as one `resized`.
  for (ssize_t count = 0; record.noticePipe[0] >= 0 &&
                          (count = read(record.noticePipe[0], bytes.data(), bytes.size())) > 0;) {
    for (ssize_t i = 0; i < count; ++i) {
      events.resized = events.resized || bytes[static_cast<std::size_t>(i)] == kResized;
      events.resumed = events.resumed || bytes[static_cast<std::size_t>(i)] == kResumed;
    }
  }
  return events;
}

}  // namespace polyreg

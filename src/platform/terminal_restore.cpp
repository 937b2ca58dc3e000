#include "platform/terminal_restore.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/ending_signals.h"
#include "platform/write_all.h"

namespace polyreg {
namespace {

constexpr char kResized = 'w';
constexpr char kResumed = 'c';

// A string kept for the signal handlers.
struct Bytes {
  std::array<char, 512> data{};
  std::size_t length = 0;

  void Set(std::string_view bytes) {
    length = std::min(bytes.size(), data.size());
    std::memcpy(data.data(), bytes.data(), length);
  }
};

struct RestoreRecord {
  std::atomic<bool> armed{false};
  int inputFd = -1;
  int outputFd = -1;
  termios saved{};
  termios raw{};
  Bytes setup;
  Bytes undo;
  // By signal number.
  std::array<struct sigaction, NSIG> previous{};
  std::array<bool, NSIG> handled{};
  struct sigaction previousResize {};
  struct sigaction previousSuspend {};
  struct sigaction previousContinue {};
  bool jobControl = false;
  bool suspendHandled = false;
  // A SIGCONT came since the last suspend.
  volatile std::sig_atomic_t continued = 0;
  std::array<int, 2> noticePipe = {-1, -1};
  bool exitHookInstalled = false;
};

RestoreRecord record;

// Async-signal-safe.
void Send(std::string_view bytes) {
  WriteAll(record.outputFd, bytes);
}

void Send(const Bytes& bytes) {
  Send(std::string_view(bytes.data.data(), bytes.length));
}

// After a signal, which may have cut a frame short: nothing to end where
// nothing is drawn (an empty undo string).
void EndCutSequence() {
  if (record.undo.length > 0) {
    Send(kEndCutSequence);
  }
}

void Notify(char event) {
  if (record.noticePipe[1] >= 0) {
    [[maybe_unused]] const ssize_t written = write(record.noticePipe[1], &event, 1);
  }
}

// Async-signal-safe: write() and tcsetattr() only.
void RestoreNow() {
  if (!record.armed.exchange(false)) {
    return;
  }
  Send(record.undo);
  tcsetattr(record.inputFd, TCSAFLUSH, &record.saved);
}

// The same from a signal handler, which may have cut a frame short.
void RestoreAfterSignal() {
  if (record.armed) {
    EndCutSequence();
  }
  RestoreNow();
}

void OnSuspend(int number);

// After a resume: the raw settings and the setup string again, and a notice
// for the frontend to draw everything.
void TakeTerminalBack() {
  if (record.armed) {
    tcsetattr(record.inputFd, TCSANOW, &record.raw);
    Send(record.setup);
    Notify(kResumed);
  }
}

void SetSuspendAction(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTSTP, &action, nullptr);
}

// The terminal as the shell had it while the process is stopped.
void OnSuspend(int number) {
  const int savedErrno = errno;
  if (record.armed) {
    EndCutSequence();
    Send(record.undo);
    tcsetattr(record.inputFd, TCSAFLUSH, &record.saved);
  }
  SetSuspendAction(SIG_DFL);
  sigset_t suspend;
  sigemptyset(&suspend);
  sigaddset(&suspend, number);
  sigprocmask(SIG_UNBLOCK, &suspend, nullptr);
  record.continued = 0;
  raise(number);  // stops here until SIGCONT
  SetSuspendAction(OnSuspend);
  // In an orphaned process group (started through `sh -c` under tmux) the
  // kernel discards the stop: no SIGCONT came, and the terminal is taken back
  // at once, as after a resume, lest keys typed meanwhile be echoed and read
  // as lines.
  if (!record.continued) {
    TakeTerminalBack();
  }
  errno = savedErrno;
}

void OnContinue(int /*number*/) {
  const int savedErrno = errno;
  record.continued = 1;
  TakeTerminalBack();
  errno = savedErrno;
}

void OnEndingSignal(int number, siginfo_t* info, void* /*context*/) {
  const int savedErrno = errno;
  RestoreAfterSignal();
  if (number > 0 && number < NSIG) {
    PassOn(number, info, record.previous[static_cast<std::size_t>(number)]);
  }
  errno = savedErrno;
}

void OnResize(int /*number*/) {
  const int savedErrno = errno;
  Notify(kResized);
  errno = savedErrno;
}

void InstallJobControl() {
  record.jobControl = true;
  struct sigaction previous {};
  sigaction(SIGTSTP, nullptr, &previous);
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

void InstallEndingHandlers() {
  struct sigaction action {};
  action.sa_sigaction = OnEndingSignal;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  for (int number = 1; number < NSIG; ++number) {
    struct sigaction previous {};
    const auto i = static_cast<std::size_t>(number);
    record.handled[i] = EndsTheProcess(number) && sigaction(number, nullptr, &previous) == 0 &&
                        previous.sa_handler != SIG_IGN;
    if (record.handled[i]) {
      sigaction(number, &action, &record.previous[i]);
    }
  }
}

// The notice pipe, non-blocking and closed across exec: 0, or the error that
// kept it from being made.
int OpenNoticePipe() {
  if (pipe(record.noticePipe.data()) != 0) {
    const int error = errno;
    record.noticePipe = {-1, -1};
    return error;
  }
  for (const int fd : record.noticePipe) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  return 0;
}

void InstallResizeHandler() {
  struct sigaction resize {};
  resize.sa_handler = OnResize;
  resize.sa_flags = SA_RESTART;
  sigemptyset(&resize.sa_mask);
  sigaction(SIGWINCH, &resize, &record.previousResize);
}

void RemoveHandlers() {
  for (int number = 1; number < NSIG; ++number) {
    const auto i = static_cast<std::size_t>(number);
    if (record.handled[i]) {
      sigaction(number, &record.previous[i], nullptr);
      record.handled[i] = false;
    }
  }
  if (record.jobControl) {
    sigaction(SIGCONT, &record.previousContinue, nullptr);
    if (record.suspendHandled) {
      sigaction(SIGTSTP, &record.previousSuspend, nullptr);
      record.suspendHandled = false;
    }
    record.jobControl = false;
  }
  if (record.noticePipe[0] >= 0) {
    sigaction(SIGWINCH, &record.previousResize, nullptr);
    for (int& fd : record.noticePipe) {
      close(fd);
      fd = -1;
    }
  }
}

}  // namespace

int ArmTerminalRestore(int inputFd, int outputFd, const termios& saved, const termios& raw,
                       std::string_view setup, std::string_view undo) {
  record.inputFd = inputFd;
  record.outputFd = outputFd;
  record.saved = saved;
  record.raw = raw;
  record.setup.Set(setup);
  record.undo.Set(undo);
  if (!record.exitHookInstalled) {
    std::atexit(RestoreNow);
    record.exitHookInstalled = true;
  }
  InstallEndingHandlers();
  // Job control stands without the notices: a resume sets the raw settings
  // again either way.
  InstallJobControl();
  const int noticeError = OpenNoticePipe();
  if (noticeError == 0) {
    InstallResizeHandler();
  }
  record.armed = true;
  return noticeError;
}

void SetTerminalStrings(std::string_view setup, std::string_view undo) {
  const SignalsHeld held;
  record.setup.Set(setup);
  record.undo.Set(undo);
}

void RestoreTerminal() {
  RestoreNow();
  RemoveHandlers();
}

int TerminalNotifications() {
  return record.noticePipe[0];
}

TerminalEvents TakeTerminalNotifications() {
  TerminalEvents events;
  std::array<char, 64> bytes{};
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

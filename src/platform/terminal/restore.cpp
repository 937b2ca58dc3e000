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

struct RestoreRecord {
  std::atomic<bool> armed{false};
  int inputFd = -1;
  int outputFd = -1;
  termios saved{};
  std::array<char, 256> undo{};
  std::size_t undoLength = 0;
  std::array<struct sigaction, kEndingSignals.size()> previous{};
  std::array<bool, kEndingSignals.size()> handled{};
  struct sigaction previousResize {};
  std::array<int, 2> resizePipe = {-1, -1};
  bool exitHookInstalled = false;
};

RestoreRecord record;

// Async-signal-safe: write() and tcsetattr() only.
void RestoreNow() {
  if (!record.armed.exchange(false)) {
    return;
  }
  const char* data = record.undo.data();
  std::size_t left = record.undoLength;
  while (left > 0) {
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
  tcsetattr(record.inputFd, TCSAFLUSH, &record.saved);
}

void OnEndingSignal(int number, siginfo_t* info, void* /*context*/) {
  const int savedErrno = errno;
  RestoreNow();
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (kEndingSignals[i] == number) {
      sigaction(number, &record.previous[i], nullptr);
    }
  }
  // A fault comes back by itself when the faulting instruction runs again; a
  // signal that was sent is sent again. Either way the previous action takes it.
  const bool fault = number == SIGSEGV || number == SIGBUS || number == SIGFPE || number == SIGILL;
  if (!fault || info == nullptr || info->si_code <= 0) {
    raise(number);
  }
  errno = savedErrno;
}

void OnResize(int /*number*/) {
  const int savedErrno = errno;
  const char byte = 'w';
  [[maybe_unused]] const ssize_t written = write(record.resizePipe[1], &byte, 1);
  errno = savedErrno;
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
  if (pipe(record.resizePipe.data()) == 0) {
    for (const int fd : record.resizePipe) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    struct sigaction resize {};
    resize.sa_handler = OnResize;
    resize.sa_flags = SA_RESTART;
    sigemptyset(&resize.sa_mask);
    sigaction(SIGWINCH, &resize, &record.previousResize);
  }
}

void RemoveHandlers() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (record.handled[i]) {
      sigaction(kEndingSignals[i], &record.previous[i], nullptr);
      record.handled[i] = false;
    }
  }
  if (record.resizePipe[0] >= 0) {
    sigaction(SIGWINCH, &record.previousResize, nullptr);
    for (int& fd : record.resizePipe) {
      close(fd);
      fd = -1;
    }
  }
}

}  // namespace

void ArmTerminalRestore(int inputFd, int outputFd, const termios& saved, std::string_view undo) {
  record.inputFd = inputFd;
  record.outputFd = outputFd;
  record.saved = saved;
  record.undoLength = std::min(undo.size(), record.undo.size());
  std::memcpy(record.undo.data(), undo.data(), record.undoLength);
  if (!record.exitHookInstalled) {
    std::atexit(RestoreNow);
    record.exitHookInstalled = true;
  }
  InstallHandlers();
  record.armed = true;
}

void RestoreTerminal() {
  RestoreNow();
  RemoveHandlers();
}

int ResizeNotifications() {
  return record.resizePipe[0];
}

bool TakeResizeNotifications() {
  bool noted = false;
  std::array<char, 64> bytes{};
  while (record.resizePipe[0] >= 0 && read(record.resizePipe[0], bytes.data(), bytes.size()) > 0) {
    noted = true;
  }
  return noted;
}

}  // namespace polyreg

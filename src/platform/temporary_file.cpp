#include "platform/temporary_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/ending_signals.h"

namespace polyreg {
namespace {

// What the handlers read: the name of the file in progress and the actions
// they pass the signals on to.
struct InProgress {
  std::atomic<bool> active{false};
  std::array<char, PATH_MAX> name{};
  std::array<struct sigaction, NSIG> previous{};
  std::array<bool, NSIG> handled{};
};

InProgress inProgress;

// Async-signal-safe: unlink() and sigaction() only.
void OnEndingSignal(int number, siginfo_t* info, void* /*context*/) {
  const int savedErrno = errno;
  if (inProgress.active.exchange(false)) {
    unlink(inProgress.name.data());
  }
  if (number > 0 && number < NSIG) {
    PassOn(number, info, inProgress.previous[static_cast<std::size_t>(number)]);
  }
  errno = savedErrno;
}

// Every ending signal that is not ignored comes here while the file exists.
void InstallHandlers() {
  struct sigaction action {};
  action.sa_sigaction = OnEndingSignal;
  action.sa_flags = SA_SIGINFO;
  sigfillset(&action.sa_mask);
  for (int number = 1; number < NSIG; ++number) {
    const auto i = static_cast<std::size_t>(number);
    struct sigaction current {};
    inProgress.handled[i] = EndsTheProcess(number) && sigaction(number, nullptr, &current) == 0 &&
                            current.sa_handler != SIG_IGN &&
                            sigaction(number, &action, &inProgress.previous[i]) == 0;
  }
}

void RemoveHandlers() {
  for (int number = 1; number < NSIG; ++number) {
    const auto i = static_cast<std::size_t>(number);
    if (inProgress.handled[i]) {
      sigaction(number, &inProgress.previous[i], nullptr);
      inProgress.handled[i] = false;
    }
  }
}

}  // namespace

TemporaryFile::TemporaryFile(const std::string& pattern) {
  if (pattern.size() >= inProgress.name.size()) {
    error_ = ENAMETOOLONG;
    return;
  }
  // No signal between the file's making and its name being ready.
  const SignalsHeld held;
  std::memcpy(inProgress.name.data(), pattern.c_str(), pattern.size() + 1);
  fd_ = mkostemp(inProgress.name.data(), O_CLOEXEC);
  if (fd_ < 0) {
    error_ = errno;
    return;
  }
  InstallHandlers();
  inProgress.active = true;
}

int TemporaryFile::CloseAndRename(const std::string& target) {
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) {
    return errno;
  }
  // The file renamed and the handlers told so in one step.
  const SignalsHeld held;
  if (rename(inProgress.name.data(), target.c_str()) != 0) {
    return errno;
  }
  inProgress.active = false;
  return 0;
}

int TemporaryFile::Unlink() {
  const SignalsHeld held;
  if (!inProgress.active.exchange(false)) {
    return 0;
  }
  const int error = unlink(inProgress.name.data()) == 0 ? 0 : errno;
  RemoveHandlers();
  unlinked_ = true;
  return error;
}

TemporaryFile::~TemporaryFile() {
  if (error_ != 0) {
    return;
  }
  if (unlinked_) {
    close(fd_);
    return;
  }
  const SignalsHeld held;
  if (fd_ >= 0) {
    close(fd_);
  }
  if (inProgress.active.exchange(false)) {
    unlink(inProgress.name.data());
  }
  RemoveHandlers();
}

}  // namespace polyreg

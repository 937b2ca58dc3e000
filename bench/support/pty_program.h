// The real program on a pseudo-terminal of 25 rows by 80 columns, for the
// benchmarks of what it writes to a terminal and what its waits cost.
#pragma once

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace polyreg::bench {

class PtyProgram {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts `program` with the environment plus `environment` ("NAME=value",
  // overriding).
  PtyProgram(const std::string& program, const std::vector<std::string>& environment) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      for (const std::string& variable : environment) {
        putenv(const_cast<char*>(variable.c_str()));
      }
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  ~PtyProgram() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) {
      close(master_);
    }
  }

  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  pid_t pid() const {
    return pid_;
  }
  // Everything the program has written so far.
  const std::string& output() const {
    return output_;
  }

  void Send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t written = write(master_, bytes.data(), bytes.size());
      if (written <= 0) {
        return;
      }
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }

  // Reads until `text` has appeared or `limit` passes; true if it appeared.
  bool ReadUntilShown(std::string_view text, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (output_.find(text) == std::string::npos) {
      if (Clock::now() >= deadline) {
        return false;
      }
      ReadFor(std::chrono::milliseconds(10));
    }
    return true;
  }

  // Reads whatever the program writes during `duration`.
  void ReadFor(std::chrono::milliseconds duration) {
    const auto deadline = Clock::now() + duration;
    for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
      pollfd ready{master_, POLLIN, 0};
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
      if (poll(&ready, 1, static_cast<int>(left)) <= 0 || (ready.revents & POLLIN) == 0) {
        continue;
      }
      char bytes[4096];
      const ssize_t count = read(master_, bytes, sizeof bytes);
      if (count > 0) {
        output_.append(bytes, static_cast<std::size_t>(count));
      }
    }
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  std::string output_;
};

}  // namespace polyreg::bench

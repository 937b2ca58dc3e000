// A program run on a pseudo-terminal of its own, for the end-to-end tests of
// the terminal frontend and the benchmarks of what it writes to a terminal:
// the caller types into it, reads what it wrote, resizes it, signals it and
// reads the terminal's settings (stty -g). No test framework here.
#pragma once

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace polyreg::harness {

struct PtyOptions {
  std::vector<std::string> arguments;
  // Standard input on a terminal of its own, which HangUp() hangs up: the end
  // of the program's input, while its output terminal stays readable.
  bool separateInput = false;
  // Runs the program as a shell runs a job: in a process group of its own in
  // the foreground, under a session leader that waits for it, so that it can
  // be stopped (a session leader's own group cannot: it is orphaned).
  bool jobControl = false;
};

class PtySession {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts `program` with the current environment plus `environment` entries
  // ("NAME=value", overriding), on a terminal of rows x columns.
  PtySession(const std::string& program, const std::vector<std::string>& environment, int rows = 25,
             int columns = 80, const PtyOptions& options = {}) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
      return;
    }
    inputMaster_ = master_;
    int inputSlave = slave_;
    if (options.separateInput &&
        openpty(&inputMaster_, &inputSlave, nullptr, nullptr, &size) != 0) {
      return;
    }
    std::vector<std::string> variables = environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string_view variable = *entry;
      const auto name = variable.substr(0, variable.find('=') + 1);
      bool overridden = false;
      for (const std::string& own : environment) {
        overridden = overridden || own.starts_with(name);
      }
      if (!overridden) {
        variables.emplace_back(variable);
      }
    }
    std::vector<char*> envp;
    for (std::string& variable : variables) {
      envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    std::vector<std::string> words = {program};
    words.insert(words.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
      argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    initialStty_ = Stty();
    int report[2] = {-1, -1};
    if (options.jobControl && pipe(report) != 0) {
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      const rlimit noCore{0, 0};  // the signals the tests send leave no core files
      setrlimit(RLIMIT_CORE, &noCore);
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      dup2(inputSlave, 0);
      dup2(slave_, 1);
      dup2(slave_, 2);
      close(master_);
      close(slave_);
      if (options.separateInput) {
        close(inputMaster_);
        close(inputSlave);
      }
      if (options.jobControl) {
        RunAsJob(argv.data(), envp.data(), report[1]);
      }
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    programPid_ = pid_;
    if (options.separateInput) {
      close(inputSlave);
    }
    if (options.jobControl) {
      close(report[1]);
      if (read(report[0], &programPid_, sizeof programPid_) != sizeof programPid_) {
        programPid_ = -1;
      }
      close(report[0]);
    }
  }

  ~PtySession() {
    if (pid_ > 0 && !status_) {
      if (programPid_ > 0) {
        kill(programPid_, SIGKILL);
      }
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (inputMaster_ >= 0 && inputMaster_ != master_) {
      close(inputMaster_);
    }
    close(master_);
    close(slave_);
  }

  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  bool started() const {
    return pid_ > 0 && programPid_ > 0;
  }
  // The program's process (with job control, not the session leader's).
  pid_t pid() const {
    return programPid_;
  }
  // The terminal's settings before the program started.
  const std::string& initialStty() const {
    return initialStty_;
  }
  // Everything the program has written so far.
  const std::string& output() const {
    return output_;
  }

  void Send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t written = write(inputMaster_, bytes.data(), bytes.size());
      if (written <= 0) {
        return;
      }
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }

  // Reads output until `done(output())` holds or `limit` passes; true if it held.
  bool ReadUntil(const std::function<bool(const std::string&)>& done,
                 std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!done(output_)) {
      if (Clock::now() >= deadline) {
        return false;
      }
      ReadFor(std::chrono::milliseconds(10));
    }
    return true;
  }

  // Reads output until `text` has appeared or `limit` passes; true if it did.
  bool ReadUntilShown(std::string_view text, std::chrono::milliseconds limit) {
    return ReadUntil(
        [text](const std::string& output) { return output.find(text) != std::string::npos; },
        limit);
  }

  // Reads whatever the program writes during `duration`.
  void ReadFor(std::chrono::milliseconds duration) {
    const auto deadline = Clock::now() + duration;
    for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
      pollfd fd{master_, POLLIN, 0};
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
      if (poll(&fd, 1, static_cast<int>(left)) <= 0 || (fd.revents & POLLIN) == 0) {
        continue;
      }
      char bytes[4096];
      const ssize_t count = read(master_, bytes, sizeof bytes);
      if (count > 0) {
        output_.append(bytes, static_cast<std::size_t>(count));
      }
    }
  }

  // Reads what is already written, without waiting.
  void Drain() {
    pollfd fd{master_, POLLIN, 0};
    char bytes[4096];
    while (poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN) != 0) {
      const ssize_t count = read(master_, bytes, sizeof bytes);
      if (count <= 0) {
        return;
      }
      output_.append(bytes, static_cast<std::size_t>(count));
    }
  }

  // Waits for the program to end, reading its output meanwhile; the wait
  // status, or none if it is still running after `limit`.
  std::optional<int> Wait(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!status_) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
        break;
      }
      if (Clock::now() >= deadline) {
        break;
      }
      ReadFor(std::chrono::milliseconds(10));
    }
    Drain();
    return status_;
  }

  // Like Wait, also giving the processor time the program used.
  std::optional<int> Wait(std::chrono::milliseconds limit, rusage& usage) {
    const auto deadline = Clock::now() + limit;
    while (!status_ && Clock::now() < deadline) {
      int status = 0;
      if (wait4(pid_, &status, WNOHANG, &usage) == pid_) {
        status_ = status;
        break;
      }
      ReadFor(std::chrono::milliseconds(10));
    }
    return status_;
  }

  // Waits until the program has stopped (its state in /proc is T); false if
  // it has not after `limit`.
  bool WaitStopped(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
      std::ifstream file("/proc/" + std::to_string(programPid_) + "/stat");
      std::string line;
      std::getline(file, line);
      const std::size_t state = line.rfind(')');
      if (state != std::string::npos && line.size() > state + 2 && line[state + 2] == 'T') {
        Drain();  // what it wrote before it stopped
        return true;
      }
      ReadFor(std::chrono::milliseconds(10));
    }
    return false;
  }

  // Hangs the input terminal up (with separateInput): the program's reads
  // end.
  void HangUp() {
    if (inputMaster_ != master_) {
      close(inputMaster_);
      inputMaster_ = -1;
    }
  }

  // Changes the terminal's size; the program gets SIGWINCH.
  void Resize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &size);
  }

  // The terminal's settings as `stty -g` prints them.
  std::string Stty() const {
    int out[2];
    if (pipe(out) != 0) {
      return "";
    }
    const pid_t child = fork();
    if (child == 0) {
      dup2(slave_, 0);
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      execlp("stty", "stty", "-g", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    std::string text;
    char bytes[512];
    for (ssize_t count; (count = read(out[0], bytes, sizeof bytes)) > 0;) {
      text.append(bytes, static_cast<std::size_t>(count));
    }
    close(out[0]);
    waitpid(child, nullptr, 0);
    return text;
  }

 private:
  // In the session leader (the child): starts the program in a foreground
  // process group of its own, tells the test its process number, and ends as
  // the program ends.
  [[noreturn]] static void RunAsJob(char* const* argv, char* const* envp, int report) {
    int go[2];
    if (pipe(go) != 0) {
      _exit(127);
    }
    const pid_t program = fork();
    if (program == 0) {
      setpgid(0, 0);
      char byte = 0;
      close(go[1]);
      if (read(go[0], &byte, 1) != 1) {  // until it is in the foreground
        _exit(127);
      }
      execve(argv[0], argv, envp);
      _exit(127);
    }
    signal(SIGTTOU, SIG_IGN);  // the leader is in the background from now on
    setpgid(program, program);
    tcsetpgrp(0, program);
    [[maybe_unused]] const ssize_t started = write(go[1], "g", 1);
    [[maybe_unused]] const ssize_t told = write(report, &program, sizeof program);
    int status = 0;
    while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
      signal(WTERMSIG(status), SIG_DFL);
      raise(WTERMSIG(status));
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
  }

  int master_ = -1;
  int slave_ = -1;
  int inputMaster_ = -1;
  pid_t pid_ = -1;
  pid_t programPid_ = -1;
  std::optional<int> status_;
  std::string output_;
  std::string initialStty_;
};

}  // namespace polyreg::harness

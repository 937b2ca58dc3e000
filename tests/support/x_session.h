// An X server of the test's own (Xvfb) with a terminal emulator running the
// program, keys typed into it with xdotool and screenshots taken with
// ImageMagick's import, for end-to-end tests in real terminals.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/picture_decoders.h"

namespace polyreg::testing {

// Whether a command is installed (found on the PATH).
inline bool Installed(const std::string& command) {
  return std::system(("command -v " + command + " >/dev/null 2>&1").c_str()) == 0;
}

class XSession {
 public:
  // Starts Xvfb on a free display; started() tells whether it came up.
  XSession() {
    int fds[2];
    if (pipe(fds) != 0) {
      return;
    }
    server_ = fork();
    if (server_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') {
      number.push_back(c);
    }
    close(fds[0]);
    if (!number.empty()) {
      display_ = ":" + number;
    }
  }

  ~XSession() {
    if (client_ > 0) {
      kill(client_, SIGKILL);
      waitpid(client_, nullptr, 0);
    }
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
  }

  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  bool started() const {
    return !display_.empty();
  }

  // Starts a client (the terminal emulator) with DISPLAY set, and extra
  // environment entries.
  void Launch(const std::vector<std::string>& command,
              const std::vector<std::string>& environment) {
    client_ = fork();
    if (client_ == 0) {
      // The emulator's own complaints (kitty logs every sequence it does not
      // know) stay out of the test's output.
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, 1);
      dup2(quiet, 2);
      setenv("DISPLAY", display_.c_str(), 1);
      for (const std::string& entry : environment) {
        putenv(const_cast<char*>(entry.c_str()));
      }
      std::vector<char*> argv;
      for (const std::string& word : command) {
        argv.push_back(const_cast<char*>(word.c_str()));
      }
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      _exit(127);
    }
  }

  // Whether the client has ended, waiting up to `limit`.
  bool ClientEnded(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      if (waitpid(client_, nullptr, WNOHANG) == client_) {
        client_ = -1;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // Runs an X command line (xdotool ..., import ...) on this display.
  bool Run(const std::string& command) const {
    return std::system(("DISPLAY=" + display_ + " " + command + " >/dev/null 2>&1").c_str()) == 0;
  }

  // The same, for what it prints.
  std::string Output(const std::string& command) const {
    std::string output;
    if (FILE* pipe = popen(("DISPLAY=" + display_ + " " + command + " 2>/dev/null").c_str(), "r")) {
      char buffer[4096];
      for (std::size_t count; (count = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, count);
      }
      pclose(pipe);
    }
    return output;
  }

  // The size in pixels of the first window of a class; 0x0 if there is none.
  std::pair<int, int> WindowSize(const std::string& windowClass) const {
    const std::string shown =
        Output("xdotool search --class " + windowClass + " getwindowgeometry");
    const std::size_t at = shown.find("Geometry: ");
    int width = 0;
    int height = 0;
    if (at == std::string::npos ||
        std::sscanf(shown.c_str() + at, "Geometry: %dx%d", &width, &height) != 2) {
      return {0, 0};
    }
    return {width, height};
  }

  // Points into the window at the top-left (without a window manager the
  // keyboard follows the pointer), then types: words as text, "key:NAME" as
  // a key, each followed by a short pause.
  void Type(const std::vector<std::string>& keys) const {
    Run("xdotool mousemove 200 150");
    for (const std::string& key : keys) {
      if (key.starts_with("key:")) {
        Run("xdotool key " + key.substr(4));
      } else {
        Run("xdotool type --delay 30 '" + key + "'");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
  }

  // The top-left width x height pixels of the screen, also kept as `path`.
  std::optional<RgbImage> Screenshot(const std::string& path, int width, int height) const {
    std::filesystem::remove(path);
    if (!Run("import -window root -crop " + std::to_string(width) + "x" + std::to_string(height) +
             "+0+0 " + path)) {
      return std::nullopt;
    }
    return ReadPng(path);
  }

 private:
  pid_t server_ = -1;
  pid_t client_ = -1;
  std::string display_;
};

}  // namespace polyreg::testing

#include "platform/terminal/terminal_frontend.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/terminal/restore.h"

namespace polyreg {
namespace {

constexpr std::chrono::microseconds kFrameInterval{1'000'000 / TerminalFrontend::kFramesPerSecond};

// The alternate screen; autowrap off, so that the bottom-right cell can be
// written without scrolling; the cursor hidden; Alt+key sent as ESC key rather
// than with the eighth bit set (the old setting saved first, where the
// terminal can save it).
constexpr std::string_view kSetup = "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[?1036s\x1b[?1036h";

// CAN first: it ends any sequence that a frame cut short by a signal left
// open. Then the default pen, a visible cursor of the default shape, autowrap,
// the Alt setting, and the normal screen with its cursor.
constexpr std::string_view kUndo = "\x18\x1b[0m\x1b[?25h\x1b[0 q\x1b[?7h\x1b[?1036r\x1b[?1049l";

termios RawMode(termios mode) {
  mode.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // No ISIG: Ctrl+C arrives as code 3, Ctrl+Z as code 26.
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  mode.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  mode.c_cflag |= CS8;
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return mode;
}

}  // namespace

TerminalOptions TerminalOptionsFromEnvironment() {
  const char* colourTerm = std::getenv("COLORTERM");
  const std::string_view value = colourTerm != nullptr ? colourTerm : "";
  TerminalOptions options;
  if (value == "truecolor" || value == "24bit") {
    options.depth = ColourDepth::TrueColour;
  }
  return options;
}

TerminalFrontend::TerminalFrontend(int inputFd, int outputFd, TerminalOptions options)
    : inputFd_(inputFd), outputFd_(outputFd), writer_(options.depth) {}

TerminalFrontend::~TerminalFrontend() {
  if (started_ && !ended_) {
    RestoreTerminal();
  }
}

void TerminalFrontend::Start(VirtualDisplay& display, VirtualKeyboard& /*keyboard*/) {
  display_ = &display;
  termios saved{};
  if (tcgetattr(inputFd_, &saved) == 0) {
    decoder_ = KeyDecoder(saved.c_cc[VERASE] == 0x08 ? 0x08 : 0x7F);
    ArmTerminalRestore(inputFd_, outputFd_, saved, kUndo);
    const termios raw = RawMode(saved);
    tcsetattr(inputFd_, TCSANOW, &raw);
  }
  started_ = true;
  Write(std::string(kSetup));
  ReadSize();
}

void TerminalFrontend::Present(VirtualDisplay& display) {
  display.journal.text.clear();  // only a transcript needs it
  display_ = &display;
  const auto now = Clock::now();
  if (now - lastFrame_ < kFrameInterval) {
    framePending_ = true;
    return;
  }
  PresentNow(display, now);
}

void TerminalFrontend::PresentNow(const VirtualDisplay& display, Clock::time_point now) {
  framePending_ = false;
  std::string bytes;
  if (TooSmall()) {
    if (!noticeShown_) {
      bytes = writer_.SizeNotice(columns_, rows_);
      noticeShown_ = true;
    }
  } else {
    noticeShown_ = false;
    bytes = writer_.Frame(display);
  }
  if (!bytes.empty()) {
    Write(bytes);
    lastFrame_ = now;
  }
}

void TerminalFrontend::TakeKeys(VirtualKeyboard& keyboard,
                                std::optional<std::chrono::milliseconds> timeout) {
  std::optional<Clock::time_point> until;
  if (timeout) {
    until = Clock::now() + *timeout;
  }
  const std::size_t waiting = keyboard.buffer.size();
  for (;;) {
    WaitAndRead(keyboard, until);
    if (keyboard.buffer.size() > waiting || keyboard.inputEnded ||
        (until && Clock::now() >= *until)) {
      return;
    }
  }
}

void TerminalFrontend::WaitAndRead(VirtualKeyboard& keyboard,
                                   std::optional<Clock::time_point> until) {
  const auto moveKeys = [this, &keyboard] {
    for (const KeyPress& key : decoder_.keys()) {
      keyboard.buffer.push_back(key);
    }
    decoder_.keys().clear();
  };
  auto now = Clock::now();
  decoder_.Timeout(now);
  if (!decoder_.keys().empty()) {
    moveKeys();
    return;
  }
  if (framePending_ && display_ != nullptr && now >= lastFrame_ + kFrameInterval) {
    PresentNow(*display_, now);
  }
  // Sleep until input, a resize, or the first of: the caller's limit, the
  // decoder's Esc wait, a held-back frame.
  std::optional<Clock::time_point> wake = until;
  const auto consider = [&wake](Clock::time_point time) {
    if (!wake || time < *wake) {
      wake = time;
    }
  };
  if (const auto deadline = decoder_.Deadline()) {
    consider(*deadline);
  }
  if (framePending_) {
    consider(lastFrame_ + kFrameInterval);
  }
  int waitMs = -1;
  if (wake) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*wake - now).count();
    waitMs = left > 0 ? static_cast<int>(left) : 0;
  }
  std::array<pollfd, 2> fds = {pollfd{inputFd_, POLLIN, 0},
                               pollfd{ResizeNotifications(), POLLIN, 0}};
  const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
  if (poll(fds.data(), count, waitMs) < 0) {
    return;  // interrupted: the caller looks again
  }
  if (count == 2 && (fds[1].revents & POLLIN) != 0 && TakeResizeNotifications()) {
    ReadSize();
    writer_.Invalidate();
    noticeShown_ = false;
    if (display_ != nullptr) {
      PresentNow(*display_, Clock::now());
    }
  }
  if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
    ReadInput(keyboard);
  }
  decoder_.Timeout(Clock::now());
  moveKeys();
}

void TerminalFrontend::ReadInput(VirtualKeyboard& keyboard) {
  std::array<std::uint8_t, 4096> bytes{};
  const ssize_t count = read(inputFd_, bytes.data(), bytes.size());
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
    return;
  }
  if (count <= 0) {
    keyboard.inputEnded = true;  // the terminal hung up
    return;
  }
  const auto now = Clock::now();
  for (ssize_t i = 0; i < count; ++i) {
    decoder_.Feed(bytes[static_cast<std::size_t>(i)], now);
  }
}

void TerminalFrontend::ReadSize() {
  winsize size{};
  if (ioctl(outputFd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns_ = size.ws_col;
    rows_ = size.ws_row;
  }
}

bool TerminalFrontend::TooSmall() const {
  return columns_ < kMaxColumns || rows_ < kTextRows;
}

void TerminalFrontend::Bell() {
  Write("\a");
}

void TerminalFrontend::End(VirtualDisplay& display) {
  if (!started_ || ended_) {
    return;
  }
  display.journal.text.clear();
  PresentNow(display, Clock::now());
  ended_ = true;
  RestoreTerminal();
}

void TerminalFrontend::Write(const std::string& bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = write(outputFd_, data, left);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return;  // the terminal is gone; nothing more to show
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
}

}  // namespace polyreg

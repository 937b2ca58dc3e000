#include "frontends/redirected/transcript_frontend.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/program_ended.h"
#include "platform/raw_mode.h"
#include "platform/terminal_restore.h"

namespace polyreg {
namespace {

constexpr std::size_t kReadSize = 4096;

}  // namespace

TranscriptFrontend::TranscriptFrontend(int inputFd, int outputFd)
    : inputFd_(inputFd), stream_(outputFd) {}

TranscriptFrontend::~TranscriptFrontend() {
  RestoreInput();
}

// A keyboard on standard input is read key by key, without echo or signals, so
// Enter arrives as CR and Ctrl+C as code 3.
void TranscriptFrontend::Start(VirtualDisplay& /*display*/, VirtualKeyboard& keyboard) {
  termios saved{};
  if (isatty(inputFd_) && tcgetattr(inputFd_, &saved) == 0) {
    const termios mode = KeyByKeyInput(saved);
    // Nothing is drawn, so there is nothing to undo on the output, and no
    // resize or resume to notice: the notice pipe does not matter.
    [[maybe_unused]] const int noticeError =
        ArmTerminalRestore(inputFd_, inputFd_, saved, mode, "", "");
    inputRaw_ = true;
    tcsetattr(inputFd_, TCSAFLUSH, &mode);
  } else {
    keyboard.redirected = true;
  }
}

void TranscriptFrontend::Present(const VirtualDisplay& /*display*/) {
  Flush();
}

void TranscriptFrontend::TakeKeys(VirtualKeyboard& keyboard,
                                  std::optional<std::chrono::milliseconds> timeout) {
  // While keys typed ahead wait in the buffer the program goes on at once: its
  // text goes out when they are used up (or the buffer is full), not in a
  // write for every key it takes.
  if (keyboard.buffer.empty()) {
    Flush();
  }
  if (keyboard.inputEnded || keyboard.buffer.size() >= kReadSize) {
    return;
  }
#if !defined(__EMSCRIPTEN__)
  // The output is watched too: a reader that has gone (`| head`) shows there
  // as an error at once, while the next write may be far off.
  std::array<pollfd, 2> watched{{{inputFd_, POLLIN, 0}, {stream_.fd(), 0, 0}}};
  const int waitMs = timeout ? static_cast<int>(timeout->count()) : -1;
  if (poll(watched.data(), watched.size(), waitMs) <= 0) {
    return;
  }
  if ((watched[1].revents & (POLLERR | POLLHUP)) != 0) {
    stream_.Lose(EPIPE);
    throw ProgramEnded{1};
  }
  if (watched[0].revents == 0) {
    return;
  }
#else
  // Under node (the browser build's polyreg-cli.js) there is no poll: the
  // read waits for the next bytes or the end of the input, whatever the
  // timeout. From a file that is no wait at all, as poll finds natively.
  static_cast<void>(timeout);
#endif
  std::array<char, kReadSize> bytes{};
  const ssize_t count = read(inputFd_, bytes.data(), bytes.size());
  if (count < 0 && errno == EINTR) {
    return;
  }
  if (count <= 0) {
    keyboard.inputEnded = true;
    return;
  }
  for (ssize_t i = 0; i < count; ++i) {
    const auto code = static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)]);
    const bool key = !keyboard.redirected || lineEnds_.IsKey(code);
    if (code != kDroppedCode && key) {
      keyboard.buffer.push_back(CharacterKey(code));
    }
  }
}

void TranscriptFrontend::Bell() {}

void TranscriptFrontend::End(const VirtualDisplay& /*display*/) {
  stream_.Flush();
  RestoreInput();
}

// A transcript that can no longer be written ends the run: there is no one to
// show anything to.
void TranscriptFrontend::Flush() {
  stream_.Flush();
  if (stream_.error() != 0) {
    throw ProgramEnded{1};
  }
}

void TranscriptFrontend::RestoreInput() {
  if (inputRaw_) {
    RestoreTerminal();
    inputRaw_ = false;
  }
}

}  // namespace polyreg

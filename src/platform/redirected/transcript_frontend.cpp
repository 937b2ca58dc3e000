/*
 * Sends the display's journal to the output descriptor and turns bytes read from the input
 * descriptor into keys. Start decides whether the input is a terminal, whose settings are saved
 * and changed, or redirected, which alters how TakeKeys treats line ends. End writes what is left
 * and gives the settings back.
 */
#include "platform/redirected/transcript_frontend.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace polyreg {

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

TranscriptFrontend::TranscriptFrontend(int inputFd, int outputFd)
    : inputFd_(inputFd), outputFd_(outputFd) {}

TranscriptFrontend::~TranscriptFrontend() {
  RestoreInput();
}

// A keyboard on standard input is read key by key, without echo or signals, so
// Enter arrives as CR and Ctrl+C as code 3.
void TranscriptFrontend::Start(VirtualDisplay& /*display*/, VirtualKeyboard& keyboard) {
  termios mode{};
  if (isatty(inputFd_) && tcgetattr(inputFd_, &mode) == 0) {
    // Kept before `mode` is edited, so that RestoreInput has the untouched settings.
    savedInputMode_ = mode;
    mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
    mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    tcsetattr(inputFd_, TCSAFLUSH, &mode);
  } else {
    keyboard.redirected = true;
  }
}

void TranscriptFrontend::Present(VirtualDisplay& display) {
  std::string& text = display.journal.text;
  WriteAll(outputFd_, text.data(), text.size());
  // Emptied after each write, so the next call sends only newer text.
  text.clear();
}

void TranscriptFrontend::TakeKeys(VirtualKeyboard& keyboard,
                                  std::optional<std::chrono::milliseconds> timeout) {
  if (keyboard.inputEnded) {
    return;
  }
  pollfd input{inputFd_, POLLIN, 0};
  // Without a timeout poll gets -1 and waits until something happens.
  const int waitMs = timeout ? static_cast<int>(timeout->count()) : -1;
  const int ready = poll(&input, 1, waitMs);
  if (ready <= 0) {
    return;
  }
  std::array<char, 4096> bytes{};
  const ssize_t count = read(inputFd_, bytes.data(), bytes.size());
  if (count < 0 && errno == EINTR) {
    return;
  }
  if (count <= 0) {
    // End of input or a read error: later calls return at once.
    keyboard.inputEnded = true;
    return;
  }
  for (ssize_t i = 0; i < count; ++i) {
    const auto code = static_cast<std::uint8_t>(bytes[i]);
    // From a file, CR LF gives one key, the CR, while LF LF gives two.
    const bool lineEndsPair = keyboard.redirected && code == '\n' && afterCarriageReturn_;
    afterCarriageReturn_ = code == '\r';
    if (code != kDroppedCode && !lineEndsPair) {
      keyboard.buffer.push_back(CharacterKey(code));
    }
  }
}

void TranscriptFrontend::Bell() {}

void TranscriptFrontend::End(VirtualDisplay& display) {
  Present(display);
  RestoreInput();
}

void TranscriptFrontend::RestoreInput() {
  // Emptied once used, so the destructor after End changes nothing more.
  if (savedInputMode_) {
    tcsetattr(inputFd_, TCSAFLUSH, &*savedInputMode_);
    savedInputMode_.reset();
  }
}

}  // namespace polyreg

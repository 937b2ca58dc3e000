/*
 * Runs one terminal session: it changes the terminal's modes, learns what the terminal can do,
 * then sends frames out and takes keys in until the end. Start comes first, because Probe settles
 * the cell size, features_ and the final painter_ there. After that Present draws or postpones a
 * frame, and TakeKeys loops over WaitAndRead, which serves postponed frames, blinking, notices and
 * input. display_ keeps the address of the last display given for those later redraws, so that
 * display must outlive the waits.
 */
#include "frontends/terminal/terminal_frontend.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "frontends/terminal/probe.h"
#include "frontends/terminal/terminal_modes.h"
#include "platform/raw_mode.h"
#include "platform/terminal_restore.h"
#include "platform/write_all.h"

namespace polyreg {
namespace {

constexpr std::chrono::microseconds kFrameInterval{1'000'000 / TerminalFrontend::kFramesPerSecond};

PainterSettings SettingsFor(const TerminalOptions& options, const TerminalFeatures& features) {
  const ColourDepth depth = features.directColour ? ColourDepth::TrueColour : options.depth;
  return {depth, features.graphics, features.synchronizedOutput, features.softwareBlink};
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

// features_ still holds its defaults here, so this first painter draws half blocks until Probe
// replaces it. features_ must stay declared before painter_, which is built from it.
TerminalFrontend::TerminalFrontend(int inputFd, int outputFd, TerminalOptions options)
    : inputFd_(inputFd),
      outputFd_(outputFd),
      options_(options),
      painter_(SettingsFor(options, features_)) {}

TerminalFrontend::~TerminalFrontend() {
  if (started_ && !ended_) {
    RestoreTerminal();
  }
}

void TerminalFrontend::Start(VirtualDisplay& display, VirtualKeyboard& /*keyboard*/) {
  display_ = &display;
  termios saved{};
  const bool terminal = tcgetattr(inputFd_, &saved) == 0;
  if (terminal) {
    decoder_ = KeyDecoder(saved.c_cc[VERASE] == 0x08 ? 0x08 : 0x7F);
    const termios raw = RawTerminal(saved);
    // Armed before raw mode and the first setup string, so that the way back is known before
    // anything changes. The undo string comes from the default features for now; Probe puts in the
    // final one.
    const int noticeError =
        ArmTerminalRestore(inputFd_, outputFd_, saved, raw, kScreenSetup, UndoString(features_));
    if (noticeError != 0 && options_.sayProblem) {
      options_.sayProblem(std::string("a resize or a resume does not redraw the screen: ") +
                          "cannot make a pipe: " + std::strerror(noticeError));
    }
    tcsetattr(inputFd_, TCSANOW, &raw);
  }
  started_ = true;
  Write(std::string(kScreenSetup));
  ReadSize();
  Probe(terminal);
}

// The probe runs in the alternate screen, which is cleared afterwards: some
// terminals print the graphics query as text.
void TerminalFrontend::Probe(bool rawMode) {
  const TerminalEnvironment environment = ReadTerminalEnvironment();
  const std::string query = ProbeQuery(QuestionsFor(options_.graphics, environment));
  const ProbeReplies replies =
      rawMode ? ProbeTerminal(inputFd_, outputFd_, query, ProbeTimeLimit()) : ProbeReplies{};
  winsize size{};
  WindowSize window{geometry_.columns, geometry_.rows, {}};
  if (ioctl(outputFd_, TIOCGWINSZ, &size) == 0) {
    window.pixels = {size.ws_xpixel, size.ws_ypixel};
  }
  geometry_.cell = ChooseCellSize(replies.capabilities, window);
  features_ = ChooseFeatures(replies.capabilities, options_.graphics, environment, geometry_.cell);
  // The undo string is exchanged before the keyboard setup goes out, so that it already matches
  // the keyboard mode set next.
  SetTerminalStrings(FullSetup(features_), UndoString(features_));
  Write(KeyboardSetup(features_) + "\x1b[0m\x1b[H\x1b[2J");
  painter_ = TerminalPainter(SettingsFor(options_, features_));
  // Keys typed during the probe wait in the decoder; the first WaitAndRead hands them on before it
  // polls.
  FeedDecoder(replies.keys);
}

void TerminalFrontend::Present(const VirtualDisplay& display) {
  display_ = &display;
  const auto now = Clock::now();
  // With the last frame at 100 ms, a call at 110 ms is held back and NextWake ends the wait at
  // about 116.7 ms. The frame then shows the display as it is at that moment.
  if (now - lastFrame_ < kFrameInterval) {
    framePending_ = true;
    return;
  }
  PresentNow(display, now);
}

// Draws at once: Present and WaitAndRead keep the frame rate, while blinks, resizes and the last
// frame skip it. Only a frame with bytes to write moves lastFrame_, so an unchanged display does
// not delay the next change.
void TerminalFrontend::PresentNow(const VirtualDisplay& display, Clock::time_point now) {
  framePending_ = false;
  std::string bytes;
  if (TooSmall()) {
    if (!noticeShown_) {
      bytes = painter_.SizeNotice(geometry_);
      noticeShown_ = true;
    }
  } else {
    noticeShown_ = false;
    bytes = painter_.Frame(display, geometry_);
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
  // Keys already in the buffer do not end the wait, only new ones. WaitAndRead may come back with
  // none (a signal, a notice, a due frame), hence the loop; a timeout of 0 still gets one pass.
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
  const auto now = Clock::now();
  decoder_.Timeout(now);
  if (!decoder_.keys().empty()) {
    moveKeys();
    return;
  }
  if (framePending_ && display_ != nullptr && now >= lastFrame_ + kFrameInterval) {
    PresentNow(*display_, now);
  }
  UpdateBlink(now);
  const std::optional<Clock::time_point> wake = NextWake(until);
  int waitMs = -1;
  if (wake) {
    // Rounded up: 0.4 ms left becomes 1 ms, where rounding down would give 0 and poll() would
    // return at once, again and again, until the time came.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*wake - now).count();
    waitMs = left > 0 ? static_cast<int>(left) : 0;
  }
  std::array<pollfd, 2> fds = {pollfd{inputFd_, POLLIN, 0},
                               pollfd{TerminalNotifications(), POLLIN, 0}};
  const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
  if (poll(fds.data(), count, waitMs) < 0) {
    return;  // interrupted: the caller looks again
  }
  if (count == 2 && (fds[1].revents & POLLIN) != 0) {
    TakeNotifications();
  }
  // A hang-up or error is read too: read() then gives 0 or fails, which ends the input instead of
  // letting poll() report it for ever.
  if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
    ReadInput(keyboard);
  }
  decoder_.Timeout(Clock::now());
  moveKeys();
}

// Sleep until input, a notice, or the first of: the caller's limit, the
// decoder's Esc wait, a held-back frame, the next blink.
std::optional<TerminalFrontend::Clock::time_point> TerminalFrontend::NextWake(
    std::optional<Clock::time_point> until) const {
  std::optional<Clock::time_point> wake = until;
  const auto consider = [&wake](std::optional<Clock::time_point> time) {
    if (time && (!wake || *time < *wake)) {
      wake = time;
    }
  };
  consider(decoder_.Deadline());
  if (framePending_) {
    consider(lastFrame_ + kFrameInterval);
  }
  consider(nextBlink_);
  return wake;
}

void TerminalFrontend::UpdateBlink(Clock::time_point now) {
  if (display_ == nullptr || !painter_.Blinking(*display_)) {
    nextBlink_.reset();
    painter_.SetBlinkOn(true);
    return;
  }
  // The cells start shown for one interval. The next toggle counts from now, not from the time it
  // was due: due at 266 ms but served at 300 ms, it comes next at 566 ms.
  if (!nextBlink_) {
    nextBlink_ = now + kBlinkInterval;
  } else if (now >= *nextBlink_) {
    painter_.SetBlinkOn(!painter_.BlinkOn());
    PresentNow(*display_, now);
    nextBlink_ = now + kBlinkInterval;
  }
}

// A resize or a resume (the terminal was given back to the shell meanwhile):
// everything is drawn again.
void TerminalFrontend::TakeNotifications() {
  const TerminalEvents events = TakeTerminalNotifications();
  if (events.resized) {
    ReadSize();
  }
  if (events.resized || events.resumed) {
    painter_.Invalidate();
    noticeShown_ = false;
    if (display_ != nullptr) {
      PresentNow(*display_, Clock::now());
    }
  }
}

void TerminalFrontend::ReadInput(VirtualKeyboard& keyboard) {
  std::array<char, 4096> bytes{};
  const ssize_t count = read(inputFd_, bytes.data(), bytes.size());
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
    return;
  }
  if (count <= 0) {
    keyboard.inputEnded = true;  // the terminal hung up
    return;
  }
  FeedDecoder(std::string(bytes.data(), static_cast<std::size_t>(count)));
}

void TerminalFrontend::FeedDecoder(const std::string& bytes) {
  const auto now = Clock::now();
  for (const char byte : bytes) {
    decoder_.Feed(static_cast<std::uint8_t>(byte), now);
  }
}

// The size in cells, and the cell's pixels where the terminal tells them
// (else the size found at the start stays).
void TerminalFrontend::ReadSize() {
  winsize size{};
  // A size of 0 is no answer: the size known so far stays, and the divisions below never divide by
  // 0.
  if (ioctl(outputFd_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return;
  }
  geometry_.columns = std::min<int>(size.ws_col, kLargestColumns);
  geometry_.rows = std::min<int>(size.ws_row, kLargestRows);
  // Divided by the size as told, not the limited one: 1000x500 pixels over 100x25 cells give
  // 10x20. During Start the cell is still unknown and stays so here, because Probe leaves the
  // choice among all the sources to ChooseCellSize.
  const PixelSize cell = SaneCell({size.ws_xpixel / size.ws_col, size.ws_ypixel / size.ws_row});
  if (cell.Known() && geometry_.cell.Known()) {
    geometry_.cell = cell;
  }
}

bool TerminalFrontend::TooSmall() const {
  return geometry_.columns < kSmallestColumns || geometry_.rows < kSmallestRows;
}

void TerminalFrontend::Bell() {
  Write("\a");
}

void TerminalFrontend::End(const VirtualDisplay& display) {
  if (!started_ || ended_) {
    return;
  }
  PresentNow(display, Clock::now());
  // Set so that neither a second End nor the destructor restores the terminal again.
  ended_ = true;
  RestoreTerminal();
}

// A terminal that is gone is not written to again: nothing more can be shown.
void TerminalFrontend::Write(const std::string& bytes) {
  WriteAll(outputFd_, bytes);
}

}  // namespace polyreg

// The frontend for a terminal on both standard input and standard output: the
// display drawn in the alternate screen (TerminalPainter), the keys decoded
// from what the terminal sends (KeyDecoder), with the terminal in raw mode.
//
// At the start a probe (probe.h) asks the terminal what it has; its replies
// decide the graph screen's protocol, the keyboard protocol, synchronized
// output and software blink (terminal_features.h). Keys typed meanwhile are
// kept.
//
// Frames go out when the program waits for a key (Present), one write() each,
// at most kFramesPerSecond a second; a frame asked for sooner goes out when its
// time comes, from TakeKeys. Waiting sleeps in poll() on the input and the
// notice pipe (resize, resume), waking also for the software blink while
// blinking cells are shown, so an idle program uses no processor time. A
// terminal of 24 rows shows 24 of the display's 25 (shown_rows.h); one smaller
// than 80x24 shows a notice instead of the display until it is enlarged; the
// keys still reach the program meanwhile.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "frontends/terminal/key_decoder.h"
#include "frontends/terminal/terminal_features.h"
#include "frontends/terminal/terminal_painter.h"
#include "platform/frontend.h"

namespace polyreg {

struct TerminalOptions {
  ColourDepth depth = ColourDepth::Ansi16;
  GraphicsChoice graphics = GraphicsChoice::Auto;
  // Where a problem that leaves the run going is said (none: not said).
  std::function<void(const std::string&)> sayProblem;
};

// Exact colours where COLORTERM says the terminal has them ("truecolor",
// "24bit") or the probe finds them, the 16 ANSI colours otherwise.
TerminalOptions TerminalOptionsFromEnvironment();

class TerminalFrontend : public Frontend {
 public:
  static constexpr int kFramesPerSecond = 60;
  // Half the period of the software blink (the PC's is about 266 ms).
  static constexpr std::chrono::milliseconds kBlinkInterval{266};

  TerminalFrontend(int inputFd, int outputFd, TerminalOptions options);
  ~TerminalFrontend() override;
  TerminalFrontend(const TerminalFrontend&) = delete;
  TerminalFrontend& operator=(const TerminalFrontend&) = delete;

  void Start(VirtualDisplay& display, VirtualKeyboard& keyboard) override;
  void Present(const VirtualDisplay& display) override;
  void TakeKeys(VirtualKeyboard& keyboard,
                std::optional<std::chrono::milliseconds> timeout) override;
  void Bell() override;
  void End(const VirtualDisplay& display) override;
  bool screenGoesAway() const override {
    return true;
  }

 private:
  using Clock = std::chrono::steady_clock;

  void Probe(bool rawMode);
  void PresentNow(const VirtualDisplay& display, Clock::time_point now);
  // Waits until input, a notice, `until`, a due frame or blink; then reads
  // what came.
  void WaitAndRead(VirtualKeyboard& keyboard, std::optional<Clock::time_point> until);
  // When the wait must end at the latest (none: only input or a notice).
  std::optional<Clock::time_point> NextWake(std::optional<Clock::time_point> until) const;
  // Starts the software blink's clock while blinking cells are shown, toggles
  // and presents them when it is due, and stops it (cells shown) otherwise.
  void UpdateBlink(Clock::time_point now);
  void TakeNotifications();
  void ReadInput(VirtualKeyboard& keyboard);
  void FeedDecoder(const std::string& bytes);
  void ReadSize();
  bool TooSmall() const;
  void Write(const std::string& bytes);

  int inputFd_;
  int outputFd_;
  TerminalOptions options_;
  TerminalFeatures features_;
  TerminalPainter painter_;
  KeyDecoder decoder_;
  TerminalGeometry geometry_;
  bool started_ = false;
  bool ended_ = false;
  const VirtualDisplay* display_ = nullptr;
  // A frame was asked for but held back by the frame rate.
  bool framePending_ = false;
  Clock::time_point lastFrame_{};
  bool noticeShown_ = false;
  // The next toggle of the software blink, while blinking cells are shown.
  std::optional<Clock::time_point> nextBlink_;
};

}  // namespace polyreg

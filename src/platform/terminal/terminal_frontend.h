// The frontend for a terminal on both standard input and standard output: the
// display drawn in the alternate screen (AnsiWriter), the keys decoded from
// what the terminal sends (KeyDecoder), with the terminal in raw mode.
//
// Frames go out when the program waits for a key (Present), one write() each,
// at most kFramesPerSecond a second; a frame asked for sooner goes out when its
// time comes, from TakeKeys. Waiting sleeps in poll() on the input and the
// resize pipe, so an idle program uses no processor time. A terminal smaller
// than 80x25 shows a notice instead of the display until it is enlarged; the
// keys still reach the program meanwhile.
#pragma once

#include <termios.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/frontend.h"
#include "platform/terminal/ansi_writer.h"
#include "platform/terminal/key_decoder.h"

namespace polyreg {

struct TerminalOptions {
  ColourDepth depth = ColourDepth::Ansi16;
};

// Exact colours where COLORTERM says the terminal has them ("truecolor",
// "24bit"), the 16 ANSI colours otherwise.
TerminalOptions TerminalOptionsFromEnvironment();

class TerminalFrontend : public Frontend {
 public:
  static constexpr int kFramesPerSecond = 60;

  TerminalFrontend(int inputFd, int outputFd, TerminalOptions options);
  ~TerminalFrontend() override;
  TerminalFrontend(const TerminalFrontend&) = delete;
  TerminalFrontend& operator=(const TerminalFrontend&) = delete;

  void Start(VirtualDisplay& display, VirtualKeyboard& keyboard) override;
  void Present(VirtualDisplay& display) override;
  void TakeKeys(VirtualKeyboard& keyboard,
                std::optional<std::chrono::milliseconds> timeout) override;
  void Bell() override;
  void End(VirtualDisplay& display) override;

 private:
  using Clock = std::chrono::steady_clock;

  void PresentNow(const VirtualDisplay& display, Clock::time_point now);
  // Waits until input, a resize, `until` or a due frame; then reads what came.
  void WaitAndRead(VirtualKeyboard& keyboard, std::optional<Clock::time_point> until);
  void ReadInput(VirtualKeyboard& keyboard);
  void ReadSize();
  bool TooSmall() const;
  void Write(const std::string& bytes);

  int inputFd_;
  int outputFd_;
  AnsiWriter writer_;
  KeyDecoder decoder_;
  bool started_ = false;
  bool ended_ = false;
  const VirtualDisplay* display_ = nullptr;
  // A frame was asked for but held back by the frame rate.
  bool framePending_ = false;
  Clock::time_point lastFrame_{};
  int columns_ = kMaxColumns;
  int rows_ = kTextRows;
  bool noticeShown_ = false;
};

}  // namespace polyreg

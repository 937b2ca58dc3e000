// What presents the virtual PC to the user and feeds it key presses: a
// terminal, a window, a redirected file pair, or a test script.
#pragma once

#include <chrono>
#include <optional>

#include "platform/transcript.h"
#include "platform/virtual_display.h"
#include "platform/virtual_keyboard.h"

namespace polyreg {

class Frontend {
 public:
  virtual ~Frontend() = default;

  // Takes over the device. Called once, before the program's first output.
  virtual void Start(VirtualDisplay& display, VirtualKeyboard& keyboard) = 0;

  // Shows the display as it stands (what changed since the last call). Called
  // when the program waits for a key.
  virtual void Present(const VirtualDisplay& display) = 0;

  // Moves the presses that have arrived into the keyboard buffer. With a
  // timeout, rests at most that long for the first one; with none, rests until
  // one arrives or the key source ends. Never spins.
  virtual void TakeKeys(VirtualKeyboard& keyboard,
                        std::optional<std::chrono::milliseconds> timeout) = 0;

  virtual void Bell() = 0;

  // Presents the final screen and gives the device back. Safe to call twice.
  virtual void End(const VirtualDisplay& display) = 0;

  // Where the transcript of what is printed goes, when this frontend keeps one.
  virtual TranscriptSink* transcriptOutput() {
    return nullptr;
  }
  // The errno of the transcript write that failed, 0 if none has.
  virtual int transcriptError() const {
    return 0;
  }
  // Whether the screen goes away at the end (a terminal's screen, a window),
  // and what it showed with it.
  virtual bool screenGoesAway() const {
    return false;
  }
};

}  // namespace polyreg

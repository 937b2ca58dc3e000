// The frontend for redirected standard output: what is printed goes out as a
// plain-text transcript (see OutputJournal), and keys are the bytes of standard
// input, one character each. From a redirected file, an LF right after a CR is
// no key: the pair is one line end, so a file with CR LF line ends gives the
// same keys as one with CR, at key waits too.
#pragma once

#include <termios.h>

#include <optional>

#include "platform/frontend.h"

namespace polyreg {

class TranscriptFrontend : public Frontend {
 public:
  TranscriptFrontend(int inputFd, int outputFd);
  ~TranscriptFrontend() override;

  void Start(VirtualDisplay& display, VirtualKeyboard& keyboard) override;
  void Present(VirtualDisplay& display) override;
  void TakeKeys(VirtualKeyboard& keyboard,
                std::optional<std::chrono::milliseconds> timeout) override;
  void Bell() override;
  void End(VirtualDisplay& display) override;

 private:
  void RestoreInput();

  int inputFd_;
  int outputFd_;
  std::optional<termios> savedInputMode_;
  // The last byte read was a CR (also when it ended the previous read).
  bool afterCarriageReturn_ = false;
};

// Writes all of `size` bytes, retrying after interruptions; false on failure.
bool WriteAll(int fd, const char* data, std::size_t size);

}  // namespace polyreg

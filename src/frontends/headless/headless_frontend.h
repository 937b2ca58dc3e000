// A frontend for tests: key presses come from a script, one burst per wait, and
// nothing is shown; the display is read back by the test.
#pragma once

#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frontend.h"
#include "platform/redirected_keys.h"
#include "platform/transcript.h"

namespace polyreg {

class HeadlessFrontend : public Frontend {
 public:
  // Keys from a "file": the keyboard is marked redirected, and the bursts'
  // characters become keys as a redirected file's bytes do.
  bool redirectedInput = false;
  // When set, every Present records these rows and the cursor (DumpRows,
  // DumpCursor), so a test can follow a dialogue wait by wait.
  int recordFirstRow = 0;
  int recordLastRow = 0;
  std::vector<std::string> snapshots;

  // Each call queues one burst: everything in it arrives at the same wait, as
  // type-ahead.
  void Type(std::string_view characters);
  void Press(KeyPress key);
  void Press(std::initializer_list<KeyPress> keys);
  void Press(std::vector<KeyPress> burst);

  std::size_t PendingBursts() const {
    return bursts_.size();
  }
  int bellCount() const {
    return bellCount_;
  }
  int presentCount() const {
    return presentCount_;
  }
  bool ended() const {
    return ended_;
  }
  // Everything the transcript sink has recorded so far: what the redirected
  // output would have shown.
  const std::string& transcript() const {
    return recorder_.text;
  }

  void Start(VirtualDisplay& display, VirtualKeyboard& keyboard) override;
  void Present(const VirtualDisplay& display) override;
  void TakeKeys(VirtualKeyboard& keyboard,
                std::optional<std::chrono::milliseconds> timeout) override;
  void Bell() override;
  void End(const VirtualDisplay& display) override;
  TranscriptSink* transcriptOutput() override {
    return &recorder_;
  }

 private:
  struct Recorder : TranscriptSink {
    void Write(std::string_view more) override {
      text += more;
    }
    std::string text;
  };

  std::deque<std::vector<KeyPress>> bursts_;
  Recorder recorder_;
  RedirectedLineEnds lineEnds_;
  int bellCount_ = 0;
  int presentCount_ = 0;
  bool ended_ = false;
};

}  // namespace polyreg

// A frontend seen through a watch that tells, before the program waits for a
// key that has not been typed yet, that it is about to: the moment the side
// outputs catch up with the session (keys typed ahead or still in a file
// arrive first and are no wait). Everything else goes to the frontend as it is.
#pragma once

#include <functional>
#include <utility>

#include "platform/frontend.h"

namespace polyreg {

class KeyWaitWatch : public Frontend {
 public:
  explicit KeyWaitWatch(Frontend& frontend) : frontend_(frontend) {}

  std::function<void()> beforeWait;

  void Start(VirtualDisplay& display, VirtualKeyboard& keyboard) override {
    frontend_.Start(display, keyboard);
  }
  void Present(const VirtualDisplay& display) override {
    frontend_.Present(display);
  }
  void TakeKeys(VirtualKeyboard& keyboard,
                std::optional<std::chrono::milliseconds> timeout) override {
    if (!timeout && beforeWait && keyboard.buffer.empty() && !keyboard.inputEnded) {
      frontend_.TakeKeys(keyboard, std::chrono::milliseconds{0});
      if (!keyboard.buffer.empty() || keyboard.inputEnded) {
        return;
      }
      beforeWait();
    }
    frontend_.TakeKeys(keyboard, timeout);
  }
  void Bell() override {
    frontend_.Bell();
  }
  void End(const VirtualDisplay& display) override {
    frontend_.End(display);
  }
  TranscriptSink* transcriptOutput() override {
    return frontend_.transcriptOutput();
  }
  int transcriptError() const override {
    return frontend_.transcriptError();
  }
  bool screenGoesAway() const override {
    return frontend_.screenGoesAway();
  }

 private:
  Frontend& frontend_;
};

}  // namespace polyreg

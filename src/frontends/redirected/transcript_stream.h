// The transcript on its way to standard output: a buffer of bounded size,
// written out when it fills and whenever Flush() is called, so that memory
// stays flat over a session of any length. The first write that fails loses
// the transcript for good: what follows is dropped, and error() says why.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/transcript.h"

namespace polyreg {

class TranscriptStream : public TranscriptSink {
 public:
  static constexpr std::size_t kCapacity = 16 * 1024;

  explicit TranscriptStream(int fd);

  void Write(std::string_view text) override;
  void Flush();
  // The errno of the write that failed, 0 while none has.
  int error() const {
    return error_;
  }
  int fd() const {
    return fd_;
  }
  // Gives the transcript up, as if a write had failed with `error`.
  void Lose(int error) {
    if (error_ == 0) {
      error_ = error;
    }
  }

 private:
  void Send(std::string_view bytes);

  int fd_;
  std::string buffer_;
  int error_ = 0;
};

}  // namespace polyreg

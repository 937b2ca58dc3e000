/*
 * Write fills the buffer, and Flush and longer texts go through Send, which stops writing once
 * error_ is set.
 */
#include "frontends/redirected/transcript_stream.h"

#include "platform/write_all.h"

namespace polyreg {

TranscriptStream::TranscriptStream(int fd) : fd_(fd) {
  buffer_.reserve(kCapacity);
}

void TranscriptStream::Write(std::string_view text) {
  if (buffer_.size() + text.size() > kCapacity) {
    Flush();
  }
  // The buffer is empty by now for such a text, so order holds.
  if (text.size() >= kCapacity) {
    Send(text);
  } else if (error_ == 0) {
    buffer_ += text;
  }
}

void TranscriptStream::Flush() {
  Send(buffer_);
  buffer_.clear();
}

void TranscriptStream::Send(std::string_view bytes) {
  if (error_ == 0 && !bytes.empty()) {
    error_ = WriteAll(fd_, bytes);
  }
}

}  // namespace polyreg

// The frontend for redirected standard output: what is printed goes out as a
// plain-text transcript (platform/transcript.h), and keys are the bytes of
// standard input, one character each (from a redirected file as
// platform/redirected_keys.h says: an LF right after a CR is no key).
//
// The transcript streams through a TranscriptStream, written out whenever the
// program takes keys (so at every key wait), when its buffer fills and at the
// end: a run stopped part-way leaves everything up to its last key. Once a
// write has failed the program ends at its next key (ProgramEnded, status 1);
// OutputError() says why (EPIPE: the reader has gone).
//
// Standard input is read a chunk at a time, and only while few keys wait, so
// that a long input file is not held in memory either. A keyboard on standard
// input is put into raw mode, and back on every way out, signals included.
#pragma once

#include <termios.h>

#include <optional>

#include "frontends/redirected/transcript_stream.h"
#include "platform/frontend.h"
#include "platform/redirected_keys.h"

namespace polyreg {

class TranscriptFrontend : public Frontend {
 public:
  TranscriptFrontend(int inputFd, int outputFd);
  ~TranscriptFrontend() override;
  TranscriptFrontend(const TranscriptFrontend&) = delete;
  TranscriptFrontend& operator=(const TranscriptFrontend&) = delete;

  // Where the machine's transcript goes.
  TranscriptSink& Output() {
    return stream_;
  }
  // The errno of the transcript write that failed, 0 if none has.
  int OutputError() const {
    return stream_.error();
  }

  void Start(VirtualDisplay& display, VirtualKeyboard& keyboard) override;
  void Present(const VirtualDisplay& display) override;
  void TakeKeys(VirtualKeyboard& keyboard,
                std::optional<std::chrono::milliseconds> timeout) override;
  void Bell() override;
  void End(const VirtualDisplay& display) override;
  TranscriptSink* transcriptOutput() override {
    return &stream_;
  }
  int transcriptError() const override {
    return stream_.error();
  }

 private:
  void Flush();
  void RestoreInput();

  int inputFd_;
  TranscriptStream stream_;
  bool inputRaw_ = false;
  RedirectedLineEnds lineEnds_;
};

}  // namespace polyreg

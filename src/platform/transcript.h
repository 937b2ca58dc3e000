// The plain-text transcript of what the program prints, for a redirected
// standard output: characters as UTF-8 (codes outside 32..126 as their
// glyph's character), line ends as "\n", the bell as byte 7. The character
// output of the services writes it here as it prints; a sink that the
// frontend owns takes it (the transcript frontend streams it to standard
// output, the headless frontend records it); with no sink nothing is kept.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace polyreg {

class TranscriptSink {
 public:
  virtual ~TranscriptSink() = default;
  virtual void Write(std::string_view text) = 0;
};

struct Transcript {
  TranscriptSink* sink = nullptr;
  // While positive, character output is not transcribed (the line editor's
  // echo: the finished line is written once, as typed).
  int muted = 0;
};

// A printed character; nothing while muted.
void TranscribeCharacter(Transcript& transcript, std::uint8_t code);
// A line end; nothing while muted.
void TranscribeNewLine(Transcript& transcript);
// Text written whatever the muting (a finished typed line, the error report):
// each byte as a character code, "\n" as a line end.
void TranscribeText(Transcript& transcript, std::string_view text);
void TranscribeBell(Transcript& transcript);

}  // namespace polyreg

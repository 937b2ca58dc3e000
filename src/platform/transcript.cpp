/*
 * Turns display codes into UTF-8 for the sink, with muting checked only in the character and
 * line-end entry points, so that the helpers they share also serve text that must get through.
 */
#include "platform/transcript.h"

#include "platform/glyphs.h"

namespace polyreg {
namespace {

void Put(Transcript& transcript, std::string_view text) {
  if (transcript.sink != nullptr) {
    transcript.sink->Write(text);
  }
}

void PutCharacter(Transcript& transcript, std::uint8_t code) {
  if (code >= 32 && code <= 126) {
    const char c = static_cast<char>(code);
    Put(transcript, std::string_view(&c, 1));
  } else {
    Put(transcript, GlyphUtf8(code));
  }
}

}  // namespace

void TranscribeCharacter(Transcript& transcript, std::uint8_t code) {
  if (transcript.muted == 0) {
    PutCharacter(transcript, code);
  }
}

void TranscribeNewLine(Transcript& transcript) {
  if (transcript.muted == 0) {
    Put(transcript, "\n");
  }
}

void TranscribeText(Transcript& transcript, std::string_view text) {
  for (const char c : text) {
    // Caught before PutCharacter, which would write code 10 as its glyph instead of a line end.
    if (c == '\n') {
      Put(transcript, "\n");
    } else {
      PutCharacter(transcript, static_cast<std::uint8_t>(c));
    }
  }
}

void TranscribeBell(Transcript& transcript) {
  Put(transcript, "\a");
}

}  // namespace polyreg

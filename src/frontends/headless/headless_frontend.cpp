/*
 * Plays a queued script of key bursts to the program and records what it does in return. A test
 * queues bursts and sets the public fields, and the program then drives the overrides: each
 * TakeKeys call without a timeout moves one burst into the keyboard's buffer. Snapshots, counters
 * and the transcript are read back afterwards.
 */
#include "frontends/headless/headless_frontend.h"

#include "frontends/headless/screen_dump.h"

namespace polyreg {

// An empty string still queues a burst, which uses up one wait without giving a key.
void HeadlessFrontend::Type(std::string_view characters) {
  std::vector<KeyPress> burst;
  for (const char c : characters) {
    burst.push_back(CharacterKey(static_cast<std::uint8_t>(c)));
  }
  bursts_.push_back(std::move(burst));
}

void HeadlessFrontend::Press(KeyPress key) {
  bursts_.push_back({key});
}

void HeadlessFrontend::Press(std::initializer_list<KeyPress> keys) {
  bursts_.emplace_back(keys);
}

void HeadlessFrontend::Press(std::vector<KeyPress> burst) {
  bursts_.push_back(std::move(burst));
}

void HeadlessFrontend::Start(VirtualDisplay& /*display*/, VirtualKeyboard& keyboard) {
  // Read once here, so redirectedInput must be set before Start.
  keyboard.redirected = redirectedInput;
}

void HeadlessFrontend::Present(const VirtualDisplay& display) {
  // Rows count from 1, so a last row of 0 means no recording. Presents are counted either way.
  if (recordLastRow > 0) {
    snapshots.push_back(DumpRows(display, recordFirstRow, recordLastRow) + DumpCursor(display));
  }
  ++presentCount_;
}

// Time passes only at an open-ended wait: that is when the next burst arrives.
void HeadlessFrontend::TakeKeys(VirtualKeyboard& keyboard,
                                std::optional<std::chrono::milliseconds> timeout) {
  if (timeout) {
    return;
  }
  if (bursts_.empty()) {
    // An exhausted script reports the end of input, so that the program need not wait for keys
    // that never come.
    keyboard.inputEnded = true;
    return;
  }
  for (const KeyPress& key : bursts_.front()) {
    const bool character = key.kind == KeyKind::Character;
    // The filter sees redirected keys only, one by one in order; a key that is not a character is
    // passed to it as code 0.
    if (!redirectedInput || lineEnds_.IsKey(character ? key.code : 0)) {
      keyboard.buffer.push_back(key);
    }
  }
  bursts_.pop_front();
}

void HeadlessFrontend::Bell() {
  ++bellCount_;
}

void HeadlessFrontend::End(const VirtualDisplay& /*display*/) {
  ended_ = true;
}

}  // namespace polyreg

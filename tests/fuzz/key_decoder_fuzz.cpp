// The terminal key decoder on any bytes, split into reads at any times, with
// its contract for text asserted: typed text (no ESC, no control bytes) and a
// paste (no ESC inside) enter nothing but characters of codes 32 to 255 (127 not) and
// refused keys; in a paste, its line ends and tabs are Enter and Tab too.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>

#include "frontends/terminal/key_decoder.h"

namespace {

using polyreg::KeyDecoder;
using polyreg::KeyKind;
using polyreg::KeyPress;

void Require(bool holds) {
  if (!holds) {
    std::abort();
  }
}

// Every press a decoder can give at all.
void RequireWellFormed(const KeyPress& key) {
  if (key.kind == KeyKind::Character) {
    Require(key.code != 0 && key.code != polyreg::kDroppedCode);
  }
}

bool TextOnly(const KeyPress& key, bool pasted) {
  if (key.kind == KeyKind::Refused) {
    return true;
  }
  if (key.kind != KeyKind::Character) {
    return false;
  }
  return (key.code >= 32 && key.code != 127) || (pasted && (key.code == 13 || key.code == 9));
}

// Feeds `bytes`, each at the time the fuzzer's clock says, then lets every
// open sequence resolve.
std::deque<KeyPress> Decode(const std::string& bytes, const std::uint8_t* times) {
  KeyDecoder decoder;
  KeyDecoder::Clock::time_point now{};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    now += std::chrono::milliseconds(times != nullptr ? times[i] % 64 : 0);
    decoder.Timeout(now);
    decoder.Feed(static_cast<std::uint8_t>(bytes[i]), now);
  }
  decoder.Timeout(now + std::chrono::seconds(1));
  return decoder.keys();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first half are the bytes, the second half their arrival times.
  const std::size_t half = size / 2;
  const std::string bytes(reinterpret_cast<const char*>(data), half);
  for (const KeyPress& key : Decode(bytes, data + half)) {
    RequireWellFormed(key);
  }
  std::string text;
  std::string pasted = "\x1b[200~";
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      text.push_back(c);
    }
    if (byte != 0x1B) {
      pasted.push_back(c);
    }
  }
  for (const KeyPress& key : Decode(text, nullptr)) {
    Require(TextOnly(key, false));
  }
  for (const KeyPress& key : Decode(pasted + "\x1b[201~", nullptr)) {
    Require(TextOnly(key, true));
  }
  return 0;
}

// The probe's reply parser on any input: replies are taken out, everything
// else is handed on unchanged and in order, so that no key typed during the
// probe is lost or invented.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "frontends/terminal/probe.h"

namespace {

void Require(bool holds) {
  if (!holds) {
    std::abort();
  }
}

// Whether `part` is `whole` with some bytes left out.
bool Subsequence(std::string_view part, std::string_view whole) {
  std::size_t at = 0;
  for (const char c : whole) {
    if (at < part.size() && part[at] == c) {
      ++at;
    }
  }
  return at == part.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const polyreg::ProbeReplies replies = polyreg::ParseProbeReplies(input);
  Require(Subsequence(replies.keys, input));
  if (input.find('\x1b') == std::string_view::npos) {
    Require(replies.keys == input && !replies.complete);
  }
  return 0;
}

#include "program/messages.h"

#include <cstdio>
#include <vector>

#include "platform/printable_text.h"

namespace polyreg {
namespace {

struct HeldProblems {
  bool holding = false;
  std::vector<std::string> texts;
};

HeldProblems& Held() {
  static HeldProblems held;
  return held;
}

// Whatever the text echoes (a path, an argument, a line of a file) shows its
// control characters escaped, never acting on the terminal.
void Write(const std::string& text) {
  std::fprintf(stderr, "polyreg: %s\n", PrintableText(text).c_str());
}

}  // namespace

void SayProblem(const std::string& text) {
  if (Held().holding) {
    Held().texts.push_back(text);
  } else {
    Write(text);
  }
}

void HoldProblems() {
  Held().holding = true;
}

void SayHeldProblems() {
  HeldProblems& held = Held();
  held.holding = false;
  for (const std::string& text : held.texts) {
    Write(text);
  }
  held.texts.clear();
}

}  // namespace polyreg

#include "program/messages.h"

#include <cstdio>
#include <vector>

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

void Write(const std::string& text) {
  std::fprintf(stderr, "polyreg: %s\n", text.c_str());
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

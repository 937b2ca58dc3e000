#include "program/messages.h"

#include <cstdio>

namespace polyreg {

void SayProblem(const std::string& text) {
  std::fprintf(stderr, "polyreg: %s\n", text.c_str());
}

}  // namespace polyreg

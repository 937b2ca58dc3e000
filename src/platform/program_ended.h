// How the program ends: thrown once the termination steps are done (or by a
// frontend whose output is lost for good), caught only by main() and the
// test harness, which then give the frontend back and exit with `status`.
#pragma once

namespace polyreg {

struct ProgramEnded {
  int status = 0;
};

}  // namespace polyreg

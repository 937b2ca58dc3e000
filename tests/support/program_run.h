// The program run as a batch job from the end-to-end tests: its standard input
// from a file of keys, its standard output and error kept. Needs the
// POLYREG_PROGRAM definition of those tests.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "support/file_contents.h"

namespace polyreg::testing {

struct ProgramRun {
  int status = -1;  // the exit status, -1 when it did not exit
  std::string output;
  std::string error;
};

// Runs `program ARGUMENTS < keys` through the shell (ARGUMENTS as shell words).
inline ProgramRun RunProgram(const std::string& arguments, const std::string& keys,
                             const std::string& program = POLYREG_PROGRAM) {
  static int runs = 0;
  const std::string base = ::testing::TempDir() + "polyreg_run-" + std::to_string(getpid()) + "-" +
                           std::to_string(++runs);
  std::ofstream(base + ".in", std::ios::binary) << keys;
  const std::string command =
      program + " " + arguments + " < " + base + ".in > " + base + ".out 2> " + base + ".err";
  const int status = std::system(command.c_str());
  ProgramRun run;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.output = Slurp(base + ".out");
  run.error = Slurp(base + ".err");
  for (const char* end : {".in", ".out", ".err"}) {
    std::remove((base + end).c_str());
  }
  return run;
}

}  // namespace polyreg::testing

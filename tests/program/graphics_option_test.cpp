// polyreg --graphics=MODE on the command line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace polyreg {
namespace {

// Runs the program through the shell with standard error merged into the returned text. If popen
// fails, the text is empty and status keeps its old value.
std::string Output(const std::string& arguments, int& status) {
  std::string output;
  if (FILE* pipe = popen((std::string(POLYREG_PROGRAM) + " " + arguments + " 2>&1").c_str(), "r")) {
    char buffer[512];
    for (std::size_t count; (count = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      output.append(buffer, count);
    }
    // pclose waits for the shell and gives a wait status, not the plain exit code: on Linux, exit
    // code 2 arrives as 512.
    status = pclose(pipe);
  }
  return output;
}

TEST(GraphicsOption, RefusesAnUnknownMode) {
  int status = 0;
  EXPECT_EQ(Output("--graphics=png", status),
            "polyreg: option '--graphics' takes auto, kitty, sixel or blocks\n");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
  EXPECT_NE(Output("--help", status).find("--graphics=MODE"), std::string::npos);
  // With redirected streams there is no terminal to ask: the transcript.
  EXPECT_NE(Output("--graphics=sixel < /dev/null", status).find("POLYNOMIAL REGRESSION"),
            std::string::npos);
  // Each call overwrites status, so this one belongs to the --graphics=sixel run.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace polyreg

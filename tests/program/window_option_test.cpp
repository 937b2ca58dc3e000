// The program with --window where the window module is built.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace polyreg {
namespace {

// The program itself: without a display, --window fails before any output.
TEST(WindowProgram, WithoutADisplayTheWindowOptionFailsCleanly) {
  const std::string out = ::testing::TempDir() + "polyreg_window.out";
  const std::string err = ::testing::TempDir() + "polyreg_window.err";
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 " +
                              std::string(POLYREG_PROGRAM) + " --window </dev/null >" + out +
                              " 2>" + err;
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  auto slurp = [](const std::string& path) {
    std::ifstream file(path);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  };
  EXPECT_EQ(slurp(out), "");
  EXPECT_EQ(slurp(err).rfind("polyreg: cannot open a window: ", 0), 0u) << slurp(err);
}

}  // namespace
}  // namespace polyreg

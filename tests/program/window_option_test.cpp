// The program with --window where the window module is built.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace polyreg {
namespace {

std::string Slurp(const std::string& path) {
  std::ifstream file(path);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The program itself: without a display, --window fails before any output,
// whether the X11 driver is asked for or SDL chooses (and would fall back on
// a driver that shows nothing).
TEST(WindowProgram, WithoutADisplayTheWindowOptionFailsCleanly) {
  const std::string out = ::testing::TempDir() + "polyreg_window.out";
  const std::string err = ::testing::TempDir() + "polyreg_window.err";
  const auto run = [&](const std::string& driver) {
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + driver + " timeout 20 " +
                                std::string(POLYREG_PROGRAM) + " --window </dev/null >" + out +
                                " 2>" + err;
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << driver << ": " << status;
    EXPECT_EQ(Slurp(out), "") << driver;
    return Slurp(err);
  };
  const std::string x11 = run("SDL_VIDEODRIVER=x11");
  EXPECT_EQ(x11.rfind("polyreg: cannot open a window: ", 0), 0u) << x11;
  // The display libraries may say more before polyreg does.
  const std::string chosen = run("-u SDL_VIDEODRIVER");
  EXPECT_NE(chosen.find("polyreg: cannot open a window: no display could be reached"),
            std::string::npos)
      << chosen;
}

}  // namespace
}  // namespace polyreg

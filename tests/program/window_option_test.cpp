// The program with --window where the window module is built.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/file_contents.h"

namespace polyreg {
namespace {

using testing::Slurp;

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

// The installed layout with a window module whose SDL2 library cannot be
// found (its name in the module changed): --window names the library and the
// Debian package that gives it.
TEST(WindowProgram, WithoutSdl2TheWindowNamesThePackage) {
  const std::filesystem::path prefix =
      std::filesystem::path(::testing::TempDir()) / ("polyreg_nosdl-" + std::to_string(getpid()));
  std::filesystem::create_directories(prefix / "bin");
  std::filesystem::create_directories(prefix / "lib/polyreg");
  std::filesystem::copy_file(POLYREG_PROGRAM, prefix / "bin/polyreg",
                             std::filesystem::copy_options::overwrite_existing);
  std::string module = Slurp(POLYREG_WINDOW_MODULE);
  const std::string needed = "libSDL2-2.0.so.0";
  const std::string absent = "libSDL2-0.9.so.9";  // as long, so the module stays whole
  ASSERT_NE(module.find(needed), std::string::npos);
  for (std::size_t at; (at = module.find(needed)) != std::string::npos;) {
    module.replace(at, needed.size(), absent);
  }
  std::ofstream(prefix / "lib/polyreg/polyreg-window.so", std::ios::binary) << module;

  const std::string out = (prefix / "out").string();
  const std::string err = (prefix / "err").string();
  const int status = std::system(
      ((prefix / "bin/polyreg").string() + " --window </dev/null >" + out + " 2>" + err).c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_EQ(Slurp(out), "");
  EXPECT_EQ(Slurp(err),
            "polyreg: cannot open a window: the SDL2 library is missing (" + absent +
                ": cannot open shared object file: No such file or directory); install the "
                "Debian package libsdl2-2.0-0\n");
  std::filesystem::remove_all(prefix);
}

}  // namespace
}  // namespace polyreg

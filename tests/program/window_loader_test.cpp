// The window as a module: the program itself needs no SDL2, and --window says
// plainly what is missing when the module or SDL2 is not there.
#include "program/window_loader.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "program/module_loader.h"
#include "support/file_contents.h"

namespace polyreg {
namespace {

using testing::Slurp;

std::string CommandOutput(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      output.append(buffer, n);
    }
    pclose(pipe);
  }
  return output;
}

TEST(WindowModule, TheProgramDoesNotLinkTheDesktopLibraries) {
  const std::string needed = CommandOutput("ldd " + std::string(POLYREG_PROGRAM));
  ASSERT_NE(needed.find("libc.so.6"), std::string::npos) << "ldd gave: " << needed;
  for (const char* library : {"libSDL2", "libX11", "libwayland-client", "libpulse", "libasound"}) {
    EXPECT_EQ(needed.find(library), std::string::npos) << library << " in\n" << needed;
  }
}

struct WindowRun {
  int status = -1;
  std::string output;
  std::string problems;
};

WindowRun RunWindow(const std::filesystem::path& program) {
  const std::string out = program.string() + ".out";
  const std::string err = program.string() + ".err";
  const int status =
      std::system((program.string() + " --window </dev/null >" + out + " 2>" + err).c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
}

// The program copied into a folder of its own finds no module beside it nor in
// ../lib/polyreg and ends before any output; a file there that is no module is
// refused with the loader's reason.
TEST(WindowModule, MissingOrBrokenModuleIsSaid) {
  const std::filesystem::path prefix =
      std::filesystem::path(::testing::TempDir()) / ("polyreg_alone-" + std::to_string(getpid()));
  std::filesystem::create_directories(prefix / "bin");
  std::filesystem::create_directories(prefix / "lib/polyreg");
  const std::filesystem::path program = prefix / "bin/polyreg";
  std::filesystem::copy_file(POLYREG_PROGRAM, program,
                             std::filesystem::copy_options::overwrite_existing);
  const WindowRun missing = RunWindow(program);
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.output, "");
  EXPECT_EQ(missing.problems,
            "polyreg: cannot open a window: the window module polyreg-window.so is missing "
            "(looked in " +
                (prefix / "bin").string() + " and " + (prefix / "lib/polyreg").string() +
                "); polyreg builds it where SDL2 is installed (Debian package libsdl2-dev)\n");

  const std::filesystem::path broken = prefix / "lib/polyreg/polyreg-window.so";
  std::ofstream(broken) << "not a module\n";
  const WindowRun refused = RunWindow(program);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.output, "");
  EXPECT_EQ(refused.problems.rfind(
                "polyreg: cannot open a window: cannot load " + broken.string() + ": ", 0),
            0u)
      << refused.problems;
  std::filesystem::remove_all(prefix);
}

// A folder of strangers' files, the current one while it lasts, that holds
// the real plot module under the names a module would have relative to it.
class PlantedModules : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::path(::testing::TempDir()) /
             ("polyreg_planted-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "work");
    std::filesystem::create_directories(folder / "lib/polyreg");
    const std::filesystem::path real =
        std::filesystem::path(POLYREG_PROGRAM).parent_path() / "polyreg-plot.so";
    for (const char* place : {"work/polyreg-plot.so", "lib/polyreg/polyreg-plot.so",
                              "work/polyreg-window.so", "lib/polyreg/polyreg-window.so"}) {
      std::filesystem::copy_file(real, folder / place,
                                 std::filesystem::copy_options::overwrite_existing);
    }
    previous = std::filesystem::current_path();
    std::filesystem::current_path(folder / "work");
  }
  void TearDown() override {
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
  }
  std::filesystem::path folder;
  std::filesystem::path previous;
};

// The program's folder not known (no /proc) or not absolute: nothing is looked
// for relative to the current folder, although a loadable module lies there.
TEST_F(PlantedModules, NoneLoadedWithoutTheProgramsFolder) {
  for (const char* programFolder : {"", ".", "bin"}) {
    std::string problem;
    const LoadedModule module =
        LoadModuleFrom(programFolder, "polyreg-plot.so", "plot module", problem);
    EXPECT_EQ(module.handle, nullptr) << programFolder;
    EXPECT_FALSE(module.missing) << programFolder;
    EXPECT_EQ(problem,
              "the plot module polyreg-plot.so is loaded only from the program's own folder, which "
              "cannot be known ('" +
                  std::string(programFolder) + "' is not an absolute path)");
  }
}

// The same in the program itself, with /proc unmounted in a mount namespace of
// its own (root or user namespaces needed; skipped where neither is allowed).
TEST_F(PlantedModules, TheProgramWithoutProcLoadsNone) {
  std::string flags;
  for (const char* tried : {"-m", "-m -r"}) {
    const std::string probe =
        std::string("unshare ") + tried + " sh -c 'umount -l /proc' >/dev/null 2>&1";
    if (flags.empty() && std::system(probe.c_str()) == 0) {
      flags = tried;
    }
  }
  if (flags.empty()) {
    GTEST_SKIP() << "no mount namespace without /proc can be made here";
  }
  std::ofstream("pts.csv") << "1,2\n2,3\n";
  for (const char* options : {"--points pts.csv --order 1 --plot x.svg", "--window"}) {
    const std::string command = "unshare " + flags + " sh -c 'umount -l /proc && " +
                                POLYREG_PROGRAM + " " + options + " </dev/null >out.txt 2>err.txt'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << options;
    EXPECT_EQ(WEXITSTATUS(status), 1) << options << ": " << Slurp("err.txt");
    EXPECT_NE(Slurp("err.txt").find("is loaded only from the program's own folder, which cannot "
                                    "be known (reading /proc/self/exe: "),
              std::string::npos)
        << options << ": " << Slurp("err.txt");
    EXPECT_EQ(Slurp("out.txt"), "") << options;
    EXPECT_FALSE(std::filesystem::exists("x.svg")) << options;
  }
}

TEST(WindowModule, LoadProblems) {
  EXPECT_EQ(ModuleLoadProblem("/usr/lib/polyreg/polyreg-window.so",
                              "libSDL2-2.0.so.0: cannot open shared object file: No such file or "
                              "directory"),
            "the SDL2 library is missing (libSDL2-2.0.so.0: cannot open shared object file: No "
            "such file or directory); install the Debian package libsdl2-2.0-0");
  EXPECT_EQ(ModuleLoadProblem("/usr/lib/polyreg/polyreg-plot.so",
                              "libcairo.so.2: cannot open shared object file: No such file or "
                              "directory"),
            "the cairo library is missing (libcairo.so.2: cannot open shared object file: No "
            "such file or directory); install the Debian package libcairo2");
  EXPECT_EQ(ModuleLoadProblem("/x/polyreg-window.so", "/x/polyreg-window.so: invalid ELF header"),
            "cannot load /x/polyreg-window.so: /x/polyreg-window.so: invalid ELF header");
}

}  // namespace
}  // namespace polyreg

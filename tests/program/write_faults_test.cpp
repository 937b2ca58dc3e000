// What the program writes (the screenshot, the transcript) when the writing
// fails: the program itself, run as a batch job. A failed screenshot leaves
// its target exactly as it was and names the reason, and the transcript is
// still complete; a transcript that cannot be written ends the run with the
// reason and status 1, except that a reader that has gone ends it quietly.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "support/file_contents.h"

namespace polyreg {
namespace {

using testing::Slurp;

namespace fs = std::filesystem;

// Three points, order 2, the graph, command E.
constexpr const char* kKeys = "0,1\r10,4\r20,2\r0,0\r2\r e";

enum class Output { File, Closed, GoneReader };

struct Outcome {
  int status = -1;
  std::string transcript;
  std::string errors;
};

// Runs the program on kKeys with `arguments`; its standard output is the
// file `outputFile`, closed, or a pipe nobody reads.
Outcome RunProgram(const fs::path& folder, const std::vector<std::string>& arguments, Output output,
                   const fs::path& outputFile) {
  std::ofstream(folder / "keys") << kKeys;
  int pipeEnds[2] = {-1, -1};
  if (output == Output::GoneReader && pipe(pipeEnds) == 0) {
    close(pipeEnds[0]);
  }
  const pid_t child = fork();
  if (child == 0) {
    const int keys = open((folder / "keys").c_str(), O_RDONLY);
    const int errors = open((folder / "errors").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(keys, STDIN_FILENO);
    dup2(errors, STDERR_FILENO);
    if (output == Output::File) {
      dup2(open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
    } else if (output == Output::GoneReader) {
      dup2(pipeEnds[1], STDOUT_FILENO);
    } else {
      close(STDOUT_FILENO);
    }
    std::vector<char*> argv = {const_cast<char*>(POLYREG_PROGRAM)};
    for (const std::string& argument : arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (pipeEnds[1] >= 0) {
    close(pipeEnds[1]);
  }
  Outcome run;
  waitpid(child, &run.status, 0);
  if (output == Output::File && fs::is_regular_file(outputFile)) {
    run.transcript = Slurp(outputFile);
  }
  run.errors = Slurp(folder / "errors");
  return run;
}

// A small file system that is full, where the test may mount one.
bool MountFullFileSystem(const fs::path& at) {
  fs::create_directories(at);
  if (mount("tmpfs", at.c_str(), "tmpfs", 0, "size=64k") != 0) {
    return false;
  }
  std::ofstream(at / "plot.png") << "old picture";
  std::ofstream filler(at / "filler", std::ios::binary);
  const std::string block(4096, 'x');
  while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
  }
  return true;
}

struct Fault {
  const char* name;
  // Makes the target in the folder; false if this machine cannot.
  std::function<bool(const fs::path& folder)> prepare;
  const char* screenshot;  // the --screenshot target in the folder, or none
  Output output = Output::File;
  const char* transcriptFile = "transcript";
  const char* message;  // on standard error, "" for none
  int exitStatus = 0;   // -SIGNAL for an end by that signal
};

const Fault kFaults[] = {
    {"ScreenshotToADeviceNode",
     [](const fs::path& folder) {
       return mknod((folder / "node.png").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
     },
     "node.png", Output::File, "transcript",
     "polyreg: cannot write the screenshot 'FOLDER/node.png': No space left on device\n", 1},
    {"ScreenshotToALinkToADevice",
     [](const fs::path& folder) {
       fs::create_symlink("/dev/full", folder / "link.png");
       return true;
     },
     "link.png", Output::File, "transcript",
     "polyreg: cannot write the screenshot 'FOLDER/link.png': No space left on device\n", 1},
    {"ScreenshotOntoAFullFileSystem",
     [](const fs::path& folder) { return MountFullFileSystem(folder / "small"); }, "small/plot.png",
     Output::File, "transcript",
     "polyreg: cannot write the screenshot 'FOLDER/small/plot.png': No space left on device\n", 1},
    {"TranscriptToAFullDevice", [](const fs::path&) { return true; }, nullptr, Output::File,
     "/dev/full", "polyreg: cannot write the transcript: No space left on device\n", 1},
    {"TranscriptOntoAFullFileSystem",
     [](const fs::path& folder) { return MountFullFileSystem(folder / "small"); }, nullptr,
     Output::File, "small/transcript",
     "polyreg: cannot write the transcript: No space left on device\n", 1},
    {"TranscriptToAClosedOutput", [](const fs::path&) { return true; }, nullptr, Output::Closed, "",
     "polyreg: cannot write the transcript: Bad file descriptor\n", 1},
    {"TranscriptToAReaderThatHasGone", [](const fs::path&) { return true; }, nullptr,
     Output::GoneReader, "", "", -SIGPIPE},
};

void PrintTo(const Fault& fault, std::ostream* out) {
  *out << fault.name;
}

// What a path is: its type, device number, link target and contents.
std::string Describe(const fs::path& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) {
    return "missing";
  }
  if (S_ISLNK(status.st_mode)) {
    return "link to " + fs::read_symlink(path).string();
  }
  if (S_ISCHR(status.st_mode)) {
    return "device " + std::to_string(major(status.st_rdev)) + "," +
           std::to_string(minor(status.st_rdev));
  }
  return "file " + Slurp(path);
}

class WriteFaults : public ::testing::TestWithParam<Fault> {
 protected:
  void SetUp() override {
    folder = fs::path(::testing::TempDir()) /
             ("polyreg_write_faults-" + std::to_string(getpid()) + "-" + GetParam().name);
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override {
    umount2((folder / "small").c_str(), MNT_DETACH);
    fs::remove_all(folder);
  }
  fs::path folder;
};

TEST_P(WriteFaults, NothingLostNothingRemoved) {
  const Fault& fault = GetParam();
  if (!fault.prepare(folder)) {
    GTEST_SKIP() << "this machine cannot make the target (needs root)";
  }
  const fs::path output = fault.transcriptFile[0] == '/' ? fs::path(fault.transcriptFile)
                                                         : folder / fault.transcriptFile;
  std::vector<std::string> arguments;
  std::string before;
  if (fault.screenshot != nullptr) {
    arguments = {"--screenshot", (folder / fault.screenshot).string()};
    before = Describe(folder / fault.screenshot);
  }
  const Outcome run = RunProgram(folder, arguments, fault.output, output);

  std::string message = fault.message;
  if (const std::size_t at = message.find("FOLDER"); at != std::string::npos) {
    message.replace(at, 6, folder.string());
  }
  EXPECT_EQ(run.errors, message);
  if (fault.exitStatus >= 0) {
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == fault.exitStatus) << run.status;
  } else {
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == -fault.exitStatus) << run.status;
  }
  if (fault.screenshot != nullptr) {
    EXPECT_EQ(Describe(folder / fault.screenshot), before);
    const Outcome plain = RunProgram(folder, {}, Output::File, folder / "plain");
    EXPECT_EQ(run.transcript, plain.transcript) << "the transcript is complete";
    EXPECT_NE(plain.transcript.find("(E)xit"), std::string::npos);
    for (const auto& entry : fs::directory_iterator((folder / fault.screenshot).parent_path())) {
      EXPECT_NE(entry.path().filename().string()[0], '.') << "a temporary file is left";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, WriteFaults, ::testing::ValuesIn(kFaults),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace polyreg

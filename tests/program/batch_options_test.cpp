// polyreg --points FILE and --report FILE.json, run as batch jobs: the
// transcript equals that of typing the same lines; a bad points file is
// refused before anything is shown; a report that cannot be written is said
// once, and the session goes on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/program_run.h"

namespace polyreg {
namespace {

using testing::ProgramRun;
using testing::RunProgram;
using testing::Slurp;

std::string WriteFile(const std::string& name, const std::string& text) {
  const std::string path = ::testing::TempDir() + name + "-" + std::to_string(getpid());
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(PointsOption, TranscriptEqualsTypingTheLines) {
  const std::string path = WriteFile("data.csv", "time;volts\r\n0;1\r\n10\t4\r\n20, 2\r\n");
  const std::string keys = "2\n y2.5\ne";
  const ProgramRun typed = RunProgram("", "0, 1\n10, 4\n20, 2\n0,0\n" + keys);
  const ProgramRun ahead = RunProgram("--points " + path, keys);
  EXPECT_EQ(ahead.status, 0);
  EXPECT_EQ(ahead.error, "");
  EXPECT_EQ(ahead.output, typed.output);
  EXPECT_NE(typed.output.find("Y (  2.5 ) =   2.21875"), std::string::npos) << typed.output;
}

TEST(PointsOption, BadFileRefusedBeforeAnything) {
  const std::string path = WriteFile("bad.csv", "1,2\n3\n");
  const ProgramRun run = RunProgram("--points " + path, "2\n e");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.error, "polyreg: " + path +
                           ":2: not two numbers (x and y in the C locale, separated by a comma, a "
                           "semicolon, a tab or blanks)\n");
}

// A path or a line echoed into a message shows its control characters
// escaped: a name that holds a terminal's title sequence retitles nothing.
TEST(PointsOption, MessagesShowNoRawControlCharacters) {
  const std::string only = WriteFile("only.csv", "1,2\x1b[31m\n");
  const std::string good = WriteFile("good.csv", "1,2\n2,3\n");
  const std::string title = "t\x1b]0;T\a";
  const std::string shown = "t\\x1b]0;T\\x07";
  struct Case {
    std::string arguments;
    int status;
    std::string error;
  };
  const Case cases[] = {
      {"--points " + only, 2, only + ":1: not two numbers (it holds the control character \\x1b)"},
      {"--points '" + title + "'", 2, shown + ": cannot read it: No such file or directory"},
      {"--points " + good + " --report 'none/" + title + "'", 1,
       "cannot write the report 'none/" + shown + "': No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ProgramRun run = RunProgram("--order 1 " + c.arguments, "");
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.error.substr(0, run.error.find('\n') + 1), "polyreg: " + c.error + "\n");
    EXPECT_EQ(run.error.find('\x1b'), std::string::npos) << run.error;
  }
}

TEST(ReportOption, NeverOverThePointsFile) {
  const std::string path = WriteFile("points.csv", "1,2\n2,4\n");
  const ProgramRun run = RunProgram("--points " + path + " --report " + path, "1\n e");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.error, "polyreg: the report '" + path + "' would overwrite the points file\n");
  EXPECT_EQ(Slurp(path), "1,2\n2,4\n");
}

// Standard input (the keys) and standard output (the transcript) are files
// too, when they are regular files: no side output and no transcript is
// written over them or over the points.
TEST(ReportOption, NeverOverTheStandardStreams) {
  const std::string folder = WriteFile("streams", "");
  std::remove(folder.c_str());
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const struct {
    std::string redirected;  // in the folder
    std::string error;
  } cases[] = {
      {"--report keys.txt < keys.txt",
       "the report 'keys.txt' would overwrite the file of standard input"},
      {"--report /proc/self/fd/0 < keys.txt",
       "the report '/proc/self/fd/0' would overwrite the file of standard input"},
      {"--report t.txt < keys.txt >> t.txt",
       "the report 't.txt' would overwrite the file of standard output"},
      {"--points p.csv < keys.txt >> p.csv",
       "standard output would be written over the points file 'p.csv'"},
      {"< keys.txt >> keys.txt",
       "standard output would be written over the file of standard input"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.redirected);
    std::ofstream(folder + "/keys.txt") << "1\n e";
    std::ofstream(folder + "/p.csv") << "1,2\n2,4\n";
    std::ofstream(folder + "/t.txt") << "old";
    const int status = std::system(
        ("cd " + folder + " && " + POLYREG_PROGRAM + " " + c.redirected + " 2> error").c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(Slurp(folder + "/error"), "polyreg: " + c.error + "\n");
    EXPECT_EQ(Slurp(folder + "/keys.txt"), "1\n e");
    EXPECT_EQ(Slurp(folder + "/p.csv"), "1,2\n2,4\n");
    EXPECT_EQ(Slurp(folder + "/t.txt"), "old");
  }
  std::system(("rm -r " + folder).c_str());
}

TEST(ReportOption, WrittenBesideTheUnchangedTranscript) {
  const std::string path = WriteFile("fit.json", "stale");
  const std::string keys = "1,2\n2,4\n3,7\n0,0\n1\n y2\ne";
  const ProgramRun plain = RunProgram("", keys);
  const ProgramRun reported = RunProgram("--report " + path, keys);
  EXPECT_EQ(reported.output, plain.output);
  EXPECT_EQ(reported.error, "");
  const std::string report = Slurp(path);
  EXPECT_TRUE(report.starts_with("{\n  \"program\": \"polyreg\",\n  \"version\": "));
  EXPECT_NE(report.find("\"reference_coefficients\": [-0.6666666666666666, 2.5],"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("{\"x\": 2, \"y\": 4.333333492279053, \"polynomial_y\": "
                        "4.333333333333333, \"reference_y\": 4.333333333333333, "
                        "\"trusted_digits\": 7.4355732612504415}"),
            std::string::npos)
      << report;
}

// The report is written once at the start and after every fit and every Y;
// its failure is said once, the session goes on, and its status says it.
TEST(ReportOption, WriteFailureSaidOnce) {
  const ProgramRun run = RunProgram("--report /nonexistent/fit.json", "1,2\n2,4\n0,0\n1\n y1\ne");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(
      run.error,
      "polyreg: cannot write the report '/nonexistent/fit.json': No such file or directory\n");
  EXPECT_NE(run.output.find("Y (  1 ) =   2"), std::string::npos) << run.output;
}

// A report or a plot is the purpose of a batch run: a session that made no
// fit for it, or whose last fit ended in an error, ends with status 1 and one
// line saying why. Without them the same sessions end with status 0.
TEST(ReportOption, SessionWithoutAFitFails) {
  const std::string points = WriteFile("two.csv", "1,2\n2,4\n");
  const std::string report = ::testing::TempDir() + "purpose-" + std::to_string(getpid());
  const struct {
    std::string arguments;
    std::string keys;
    std::string error;  // with a report or a plot
  } cases[] = {
      {"", "1,2\n", "polyreg: no fit was made: the input ended before the order prompt\n"},
      {"--points " + points, "", "polyreg: no fit was made: the input ended at the order prompt\n"},
      {"--points " + points + " --order 11", "",
       "polyreg: no fit was made: the order was refused ('11')\n"},
      {"--points " + points + " --order x", "",
       "polyreg: no fit was made: the order was refused ('x')\n"},
      {"--points " + points + " --order 2", "",
       "polyreg: Overflow in module KESTORAN at address 0105:0042\n"},
      {"--points " + points + " --order 1", " o2\n",
       "polyreg: Overflow in module KESTORAN at address 0105:0042\n"},
      {"--points " + points + " --order 1", "", ""},
      {"--points " + points + " --order 1", " y1\ne", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments + " < " + c.keys);
    const ProgramRun plain = RunProgram(c.arguments, c.keys);
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.error, "");
    for (const std::string& output :
         {" --report " + report + ".json", " --plot " + report + ".svg"}) {
      const ProgramRun run = RunProgram(c.arguments + output, c.keys);
      EXPECT_EQ(run.status, c.error.empty() ? 0 : 1) << output;
      EXPECT_EQ(run.error, c.error) << output;
      EXPECT_EQ(run.output, plain.output) << output;
    }
  }
  std::remove((report + ".json").c_str());
  std::remove((report + ".svg").c_str());
}

// A report onto a pipe (/dev/fd/3) is written once, at the end, in place: one
// document, whole.
TEST(ReportOption, OntoAPipeOnceAtTheEnd) {
  const std::string points = WriteFile("pipe.csv", "1,2\n2,4\n3,7\n");
  const std::string keys = WriteFile("pipe.keys", " y1\ny2\no2\n e");
  const std::string received = ::testing::TempDir() + "pipe-report-" + std::to_string(getpid());
  const std::string command = std::string(POLYREG_PROGRAM) + " --points " + points +
                              " --order 1 --report /dev/fd/3 3>&1 >/dev/null <" + keys +
                              " | cat > " + received;
  EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 0);
  const std::string report = Slurp(received);
  EXPECT_TRUE(report.starts_with("{\n  \"program\": \"polyreg\",")) << report;
  EXPECT_EQ(report.find("\"program\"", 1), report.rfind("\"program\""));
  EXPECT_TRUE(report.ends_with("\n  ]\n}\n"));
  EXPECT_NE(report.find("{\"x\": 1, \"y\": 1.8333333730697632,"), std::string::npos) << report;
  EXPECT_NE(report.find("{\"x\": 2, \"y\": 4.333333492279053,"), std::string::npos);
  std::remove(received.c_str());
}

// A screenshot named as a link to the points file would overwrite it.
TEST(ScreenshotOption, NeverOverThePointsFileThroughALink) {
  const std::string points = WriteFile("linked.csv", "1,2\n2,4\n");
  const std::string shot = points + ".png";
  std::remove(shot.c_str());
  ASSERT_EQ(symlink(points.c_str(), shot.c_str()), 0);
  const ProgramRun run = RunProgram("--points " + points + " --order 1 --screenshot " + shot, "");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.error, "polyreg: the screenshot '" + shot + "' would overwrite the points file\n");
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(Slurp(points), "1,2\n2,4\n");
  std::remove(shot.c_str());
}

}  // namespace
}  // namespace polyreg

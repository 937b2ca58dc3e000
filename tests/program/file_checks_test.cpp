// The files of the command line checked before anything starts: two of them
// that are one file (the same path, links, hard links, /proc/self/fd, files
// not there yet) refuse the run.
#include "program/file_checks.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace polyreg {
namespace {

namespace fs = std::filesystem;

// Gives one file several names, so that a check has to look past the path text: pts.csv is the
// only regular file, shot.png reaches it by a symbolic link, hard.json by a hard link and
// pointsFd_ by an open descriptor.
class FileChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps test processes that run at the same time out of each
    // other's files.
    folder_ = fs::path(::testing::TempDir()) / ("file_checks-" + std::to_string(getpid()));
    fs::create_directories(folder_ / "dir");
    // The temporary stream closes at the end of this statement, so the file exists with its
    // contents before it is linked and opened below.
    std::ofstream(Path("pts.csv")) << "1,1\n2,2\n";
    // A relative link target is resolved from the folder of the link, not from the current folder.
    fs::create_symlink("pts.csv", Path("shot.png"));
    fs::create_hard_link(Path("pts.csv"), Path("hard.json"));
    // new.png is never created, so this link can be matched with it only by following the name,
    // not by comparing two existing files.
    fs::create_symlink("new.png", Path("dangling.png"));
    fs::create_directory_symlink("dir", Path("linkdir"));
    pointsFd_ = open(Path("pts.csv").c_str(), O_RDONLY | O_CLOEXEC);
  }
  void TearDown() override {
    close(pointsFd_);
    fs::remove_all(folder_);
  }
  std::string Path(const std::string& name) const {
    return (folder_ / name).string();
  }
  // With descriptor 5 this is /proc/self/fd/5, valid while SetUp's descriptor is open.
  std::string ProcFd() const {
    return "/proc/self/fd/" + std::to_string(pointsFd_);
  }

  fs::path folder_;
  int pointsFd_ = -1;
};

TEST_F(FileChecks, TwoNamesOfOneFileRefuseTheRun) {
  struct Case {
    Options options;
    std::string refusal;  // empty: accepted
  };
  // Where two outputs collide, the message quotes the path of the one it names first:
  // linkdir/new.svg for the report, new.png for the plot.
  const Case cases[] = {
      {{.screenshot = Path("shot.png"), .points = Path("pts.csv")},
       "the screenshot '" + Path("shot.png") + "' would overwrite the points file"},
      {{.points = Path("pts.csv"), .report = Path("hard.json")},
       "the report '" + Path("hard.json") + "' would overwrite the points file"},
      {{.points = Path("pts.csv"), .plot = ProcFd() + ".svg"}, ""},  // no such file: another
      {{.points = Path("pts.csv"), .report = ProcFd()},
       "the report '" + ProcFd() + "' would overwrite the points file"},
      {{.report = Path("same.svg"), .plot = Path("same.svg")},
       "the report and the plot would be the same file '" + Path("same.svg") + "'"},
      {{.report = Path("dir/new.svg"), .plot = Path("dir/./new.svg")},
       "the report and the plot would be the same file '" + Path("dir/new.svg") + "'"},
      {{.report = Path("linkdir/new.svg"), .plot = Path("dir/new.svg")},
       "the report and the plot would be the same file '" + Path("linkdir/new.svg") + "'"},
      {{.screenshot = Path("dangling.png"), .plot = Path("new.png")},
       "the plot and the screenshot would be the same file '" + Path("new.png") + "'"},
      {{.screenshot = Path("dir/a.png"),
        .points = Path("pts.csv"),
        .report = Path("dir/a.json"),
        .plot = Path("dir/a.svg")},
       ""},
      {{.report = "/nonexistent/a/fit.json", .plot = "/nonexistent/b/fit.json.svg"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    PointsFile points;
    // No refusal becomes the empty string, so one comparison serves both kinds of case.
    EXPECT_EQ(CheckFiles(c.options, points).value_or(""), c.refusal);
  }
  // Checking must neither remove the points file nor create an output through the dangling link.
  EXPECT_TRUE(fs::exists(Path("pts.csv")));
  EXPECT_FALSE(fs::exists(Path("new.png")));
}

}  // namespace
}  // namespace polyreg

// The data read again point by point: from the same regular file, from the
// spool of a pipe, and refused when the file changed between the passes.
#include "fit/data_input.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "fit/decimal_field.h"
#include "report/report_json.h"

namespace polyreg {
namespace {

std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "data-input-" + std::to_string(getpid()) + "-" + name;
}

constexpr const char* kData = "x,y,s\n0,1,0.5\n# note\n1,3,0.25\n\n2,4.5,2\n";

// "line:x:y:weight" of every point of a pass.
std::vector<std::string> Pass(const DataInput& input) {
  std::vector<std::string> seen;
  const std::optional<std::string> problem = input.Replay([&seen](const ScannedPoint& point) {
    const PointValues values = ValuesOf(point);
    seen.push_back(std::to_string(point.line) + ":" + ShortestDecimal(values.x) + ":" +
                   ShortestDecimal(values.y) + ":" + ShortestDecimal(values.weight));
  });
  EXPECT_EQ(problem, std::nullopt);
  return seen;
}

DataOptions Weighted() {
  DataOptions options;
  options.sigma = Column{3, {}};
  return options;
}

std::size_t FilesIn(const std::string& folder) {
  std::size_t count = 0;
  DIR* directory = opendir(folder.c_str());
  while (const dirent* entry = readdir(directory)) {
    count += entry->d_name[0] != '.' ? 1 : 0;
  }
  closedir(directory);
  return count;
}

const std::vector<std::string> kPoints = {"2:0:1:4", "4:1:3:16", "6:2:4.5:0.25"};

TEST(DataInput, ARegularFileIsReadAgainAsOften) {
  const std::string path = TempPath("regular.csv");
  std::ofstream(path) << kData;
  const DataInput input(path, Weighted(), true);
  ASSERT_EQ(input.Data().error, "");
  EXPECT_EQ(input.Data().moments.count, 3);
  EXPECT_EQ(Pass(input), kPoints);
  // What a logger appends after the first reading is not read.
  std::ofstream(path, std::ios::app) << "3,9,1\n";
  EXPECT_EQ(Pass(input), kPoints);
  std::remove(path.c_str());
}

TEST(DataInput, APipeIsSpooledAndTheSpoolLeavesNothingBehind) {
  const std::string folder = TempPath("spool");
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const std::string fifo = folder + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  setenv("TMPDIR", folder.c_str(), 1);
  std::thread writer([&fifo] { std::ofstream(fifo) << kData; });
  {
    const DataInput input(fifo, Weighted(), true);
    writer.join();
    ASSERT_EQ(input.SpoolError(), "");
    ASSERT_EQ(input.Data().error, "");
    EXPECT_EQ(FilesIn(folder), 1u);  // the FIFO: the spool has no name
    EXPECT_EQ(Pass(input), kPoints);
    EXPECT_EQ(Pass(input), kPoints);
  }
  std::remove(fifo.c_str());
  EXPECT_EQ(FilesIn(folder), 0u);

  // A device is spooled too: without a folder for the spool it is refused.
  setenv("TMPDIR", (folder + "/none").c_str(), 1);
  const DataInput unspooled("/dev/null", Weighted(), true);
  EXPECT_EQ(unspooled.SpoolError().rfind(
                "cannot keep a copy of /dev/null for a second pass in '" + folder + "/none': ", 0),
            0u)
      << unspooled.SpoolError();
  unsetenv("TMPDIR");
  rmdir(folder.c_str());
}

TEST(DataInput, AFileChangedBetweenThePassesIsSaid) {
  const std::string path = TempPath("changed.csv");
  const std::string changed =
      path + ": changed while it was read (a second pass found other points)";
  for (const std::string after : {"x,y,s\n0,1,0.5\n# note\n1,3,0.25\n\n2,4.6,2\n",  // a digit
                                  "x,y,s\n0,1,0.5\n"}) {                            // cut short
    std::ofstream(path) << kData;
    const DataInput input(path, Weighted(), true);
    ASSERT_EQ(input.Data().error, "");
    std::ofstream(path, std::ios::in | std::ios::out) << after;
    if (after.size() < std::string(kData).size()) {
      truncate(path.c_str(), static_cast<off_t>(after.size()));
    }
    EXPECT_EQ(input.Replay([](const ScannedPoint&) {}), changed) << after;
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace polyreg

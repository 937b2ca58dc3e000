// The standard streams as files: a path names the regular file open as a
// descriptor through links, hard links and /proc/self/fd; a pipe or a device
// is never one.
#include "platform/same_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace polyreg {
namespace {

namespace fs = std::filesystem;

TEST(SameFile, StreamsAreFilesWhenTheyAreRegularFiles) {
  const fs::path folder =
      fs::path(::testing::TempDir()) / ("same_file-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const std::string data = (folder / "d.csv").string();
  std::ofstream(data) << "1,2\n";
  fs::create_symlink("d.csv", folder / "link.svg");
  fs::create_hard_link(data, folder / "hard.json");
  std::ofstream(folder / "other.csv") << "1,2\n";
  const int fd = open(data.c_str(), O_RDONLY | O_CLOEXEC);
  const int again = open((folder / "hard.json").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  const int other = open((folder / "other.csv").c_str(), O_RDONLY | O_CLOEXEC);
  for (const std::string& name :
       {data, (folder / "link.svg").string(), (folder / "hard.json").string(),
        "/proc/self/fd/" + std::to_string(fd)}) {
    EXPECT_TRUE(IsStreamFile(name, fd)) << name;
  }
  EXPECT_FALSE(IsStreamFile((folder / "other.csv").string(), fd));
  EXPECT_FALSE(IsStreamFile((folder / "new.json").string(), fd));
  EXPECT_TRUE(SameStreamFile(fd, again));
  EXPECT_FALSE(SameStreamFile(fd, other));

  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  EXPECT_FALSE(IsStreamFile("/proc/self/fd/" + std::to_string(pipeFds[0]), pipeFds[0]));
  EXPECT_FALSE(SameStreamFile(pipeFds[0], pipeFds[0]));
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  EXPECT_FALSE(IsStreamFile("/dev/null", null));
  EXPECT_FALSE(IsStreamFile(data, -1));  // a closed stream is no file
  for (const int open : {fd, again, other, pipeFds[0], pipeFds[1], null}) {
    close(open);
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace polyreg

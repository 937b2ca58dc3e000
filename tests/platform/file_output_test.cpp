#include "platform/file_output.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/file_contents.h"

namespace polyreg {
namespace {

using testing::Slurp;

namespace fs = std::filesystem;

class FileOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::path(::testing::TempDir()) /
             ("polyreg_file_output-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override {
    fs::remove_all(folder);
  }
  // Nothing but the named entries is left in the folder: no temporary file.
  void ExpectOnly(std::initializer_list<const char*> names) {
    std::size_t count = 0;
    for ([[maybe_unused]] const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      ++count;
    }
    EXPECT_EQ(count, names.size());
    for (const char* name : names) {
      EXPECT_TRUE(fs::exists(fs::symlink_status(folder / name))) << name;
    }
  }
  fs::path folder;
};

TEST_F(FileOutput, NewAndReplacedFiles) {
  const fs::path file = folder / "plot.png";
  ASSERT_EQ(WriteWholeFile(file, "first"), std::nullopt);
  EXPECT_EQ(Slurp(file), "first");
  chmod(file.c_str(), 0640);
  ASSERT_EQ(WriteWholeFile(file, "second"), std::nullopt);
  EXPECT_EQ(Slurp(file), "second");
  struct stat status {};
  ASSERT_EQ(stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u) << "the replaced file keeps its permissions";
  ExpectOnly({"plot.png"});
}

// A symbolic link stays a link; the file it names gets the new contents.
TEST_F(FileOutput, ThroughASymbolicLink) {
  fs::create_directory(folder / "real");
  std::ofstream(folder / "real" / "target.png") << "old";
  fs::create_symlink("real/target.png", folder / "link.png");
  ASSERT_EQ(WriteWholeFile(folder / "link.png", "new"), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(folder / "link.png"));
  EXPECT_EQ(Slurp(folder / "real" / "target.png"), "new");
  fs::create_symlink("real/missing.png", folder / "dangling.png");
  ASSERT_EQ(WriteWholeFile(folder / "dangling.png", "made"), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(folder / "dangling.png"));
  EXPECT_EQ(Slurp(folder / "real" / "missing.png"), "made");
  fs::create_symlink("real/chained.png", folder / "chain.png");
  fs::create_symlink("../second.png", folder / "real" / "chained.png");
  ASSERT_EQ(WriteWholeFile(folder / "chain.png", "end"), std::nullopt);
  EXPECT_EQ(Slurp(folder / "second.png"), "end");
}

// Devices are written in place and never removed; a failure says why.
TEST_F(FileOutput, FaultsLeaveTheTargetAsItWas) {
  struct Case {
    std::string path;
    std::optional<std::string> error;
  };
  fs::create_symlink("/dev/full", folder / "full-link");
  fs::create_symlink("missing/x.png", folder / "to-no-folder");
  fs::create_symlink("loop", folder / "loop");
  std::ofstream(folder / "file") << "kept";
  const Case cases[] = {
      {"/dev/null", std::nullopt},
      {"/dev/full", "No space left on device"},
      {folder / "full-link", "No space left on device"},
      {folder / "missing" / "x.png", "No such file or directory"},
      {folder / "file" / "x.png", "Not a directory"},
      {folder / "to-no-folder", "No such file or directory"},
      {folder / "loop", "Too many levels of symbolic links"},
      {"", "No such file or directory"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WriteWholeFile(c.path, "data"), c.error) << c.path;
  }
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_TRUE(fs::is_symlink(folder / "full-link"));
  EXPECT_EQ(Slurp(folder / "file"), "kept");
  ExpectOnly({"full-link", "to-no-folder", "loop", "file"});
}

}  // namespace
}  // namespace polyreg

#include "platform/file_output.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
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

// What `write` returns when run by an ordinary user: in a child process that
// drops root first, where the tests run as root (which no permission stops).
std::optional<std::string> AsOrdinaryUser(
    uid_t user, const std::function<std::optional<std::string>()>& write) {
  if (geteuid() != 0) {
    return write();
  }
  int channel[2];
  if (pipe(channel) != 0) {
    return "no pipe";
  }
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    std::string said = "dropped";
    if (setgid(user) == 0 && setuid(user) == 0) {
      const std::optional<std::string> result = write();
      said = result ? "error:" + *result : "ok";
    }
    [[maybe_unused]] const ssize_t sent = ::write(channel[1], said.data(), said.size());
    _exit(0);
  }
  close(channel[1]);
  std::string said;
  char buffer[512];
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) {
    said.append(buffer, static_cast<std::size_t>(n));
  }
  close(channel[0]);
  waitpid(child, nullptr, 0);
  if (said == "ok") {
    return std::nullopt;
  }
  return said.starts_with("error:") ? said.substr(6) : "the child said: " + said;
}

// A file that its user may write, in a folder that takes no new file: the
// message says that the folder is what stands in the way.
TEST_F(FileOutput, AFolderThatTakesNoTemporaryFile) {
  constexpr uid_t kUser = 4242;
  const fs::path locked = folder / "locked";
  fs::create_directory(locked);
  std::ofstream(locked / "r.json") << "old";
  chmod(folder.c_str(), 0755);
  chmod(locked.c_str(), 0555);
  if (geteuid() == 0) {
    chown((locked / "r.json").c_str(), kUser, kUser);
  }
  const std::string path = locked / "r.json";
  EXPECT_EQ(AsOrdinaryUser(kUser, [&] { return WriteWholeFile(path, "new"); }),
            "its folder '" + locked.string() +
                "' cannot take the temporary file that a safe replacement needs (Permission "
                "denied)");
  EXPECT_EQ(Slurp(locked / "r.json"), "old");
  chmod(locked.c_str(), 0755);
}

// The kernel's rule for links in sticky world-writable folders, kept whatever
// the kernel is set to: a link that another user planted there leads no write
// elsewhere, and a link of the caller's or of the folder's owner is followed as
// before. Root's own run changes the owners; elsewhere the cases it cannot make
// are skipped.
TEST_F(FileOutput, LinksInSharedFoldersOnlyAsTheKernelFollows) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "making a link of another user's needs root";
  }
  constexpr uid_t kOther = 4242;
  struct Case {
    const char* name;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t linkOwner;
    bool dangling;
    bool followed;
  };
  const uid_t me = geteuid();
  const Case cases[] = {
      {"another user's in /tmp", 01777, me, kOther, false, false},
      {"another user's to nothing", 01777, me, kOther, true, false},
      {"the caller's own", 01777, me, me, false, true},
      {"the folder owner's", 01777, kOther, kOther, true, true},
      {"in a folder not sticky", 0777, me, kOther, false, true},
      {"in a sticky folder of the owner's only", 01755, me, kOther, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder);
    fs::create_directories(folder / "shared");
    const fs::path victim = folder / "victim";
    if (!c.dangling) {
      std::ofstream(victim) << "precious";
    }
    const fs::path link = folder / "shared" / "report.json";
    fs::create_symlink("../victim", link);
    ASSERT_EQ(lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
    ASSERT_EQ(chown((folder / "shared").c_str(), c.folderOwner, c.folderOwner), 0);
    ASSERT_EQ(chmod((folder / "shared").c_str(), c.folderMode), 0);
    // Through a chain: a link of one's own elsewhere that leads to the link.
    fs::create_symlink("shared/report.json", folder / "mine.json");
    for (const fs::path& path : {link, folder / "mine.json"}) {
      const std::optional<std::string> error = WriteWholeFile(path, "written");
      if (c.followed) {
        EXPECT_EQ(error, std::nullopt) << path;
        EXPECT_EQ(Slurp(victim), "written") << path;
      } else {
        EXPECT_EQ(error, "the symbolic link '" + link.string() +
                             "' lies in the sticky world-writable folder '" +
                             (folder / "shared").string() +
                             "' and belongs to another user (uid 4242), so it is not followed")
            << path;
        EXPECT_EQ(fs::exists(victim) ? Slurp(victim) : "none", c.dangling ? "none" : "precious");
      }
      EXPECT_TRUE(fs::is_symlink(link));
    }
    chmod((folder / "shared").c_str(), 0755);
  }
}

// A signal that ends the process in the middle of a write: the temporary file
// goes first, then the action the signal had before takes it. The limit on a
// file's size makes the write itself raise SIGXFSZ, at a known point; SIGTERM
// from outside comes at any point of a loop of writes.
TEST_F(FileOutput, AnEndingSignalLeavesNoTemporaryFile) {
  const fs::path file = folder / "r.json";
  const std::string large(8 << 20, 'x');
  enum class Way { FileSizeLimit, FileSizeLimitWithHandler, Terminated };
  for (const Way way : {Way::FileSizeLimit, Way::FileSizeLimitWithHandler, Way::Terminated}) {
    std::ofstream(file) << "old";
    int started[2];
    ASSERT_EQ(pipe(started), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(started[0]);
      if (way == Way::FileSizeLimitWithHandler) {
        std::signal(SIGXFSZ, [](int) { _exit(7); });
      }
      if (way != Way::Terminated) {
        const rlimit limit{1 << 20, 1 << 20};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      [[maybe_unused]] const ssize_t sent = write(started[1], "s", 1);
      for (;;) {
        WriteWholeFile(file, large);
      }
    }
    close(started[1]);
    char byte = 0;
    ASSERT_EQ(read(started[0], &byte, 1), 1);
    close(started[0]);
    if (way == Way::Terminated) {
      usleep(30000);
      kill(child, SIGTERM);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    switch (way) {
      case Way::FileSizeLimit:
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
        EXPECT_EQ(Slurp(file), "old");
        break;
      case Way::FileSizeLimitWithHandler:
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << status;
        break;
      case Way::Terminated:
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        break;
    }
    ExpectOnly({"r.json"});
  }
}

}  // namespace
}  // namespace polyreg

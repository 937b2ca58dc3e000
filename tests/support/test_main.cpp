// The main of every test program: each gets a temporary folder of its own
// (below the usual one, which TEST_TMPDIR sets), where ::testing::TempDir()
// points for the run. It is removed at the end unless a test failed, so that
// what a test leaves behind never piles up and what a failure leaves is kept.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

class PrivateTempFolder : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "polyreg-tests-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror(pattern.c_str());
      return;  // the tests go on in the usual folder
    }
    // Open to all (it is made 0700): some tests run a step as another user.
    std::filesystem::permissions(
        pattern, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                     std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                     std::filesystem::perms::others_exec);
    folder_ = pattern;
    setenv("TEST_TMPDIR", (folder_ + "/").c_str(), 1);
  }

  void TearDown() override {
    if (folder_.empty()) {
      return;
    }
    if (::testing::UnitTest::GetInstance()->Failed()) {
      std::fprintf(stderr, "the failed tests' files are kept in %s\n", folder_.c_str());
      return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

 private:
  std::string folder_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new PrivateTempFolder);
  return RUN_ALL_TESTS();
}

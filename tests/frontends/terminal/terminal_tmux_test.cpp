// polyreg under tmux, the way a person uses it: keys sent by name, the screen
// read back with capture-pane. Skipped only where tmux is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "harness/headless_pc.h"
#include "support/picture_checks.h"
#include "support/screen_fixtures.h"
#include "support/vterm_screen.h"

namespace polyreg {
namespace {

using namespace std::chrono_literals;
using testing::VtermScreen;

class Tmux {
 public:
  Tmux() : socket_("polyreg-test-" + std::to_string(getpid())) {}
  ~Tmux() {
    Run("kill-server");
  }

  static bool Available() {
    return std::system("tmux -V >/dev/null 2>&1") == 0;
  }

  // Runs a tmux command on this test's own server; its output.
  std::string Run(const std::string& arguments) const {
    const std::string command =
        "env -u TMUX tmux -L " + socket_ + " -f /dev/null " + arguments + " 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[4096];
      for (std::size_t count; (count = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, count);
      }
      pclose(pipe);
    }
    return output;
  }

  // The pane as a terminal shows it, colours included.
  void Capture(VtermScreen& screen) const {
    std::string lines = Run("capture-pane -e -p -N");
    std::string bytes = "\x1b[H\x1b[2J";
    for (std::size_t start = 0; start < lines.size();) {
      const std::size_t end = lines.find('\n', start);
      bytes += (start > 0 ? "\r\n" : "") + lines.substr(start, end - start);
      start = end == std::string::npos ? lines.size() : end + 1;
    }
    screen.Write(bytes + "\x1b[0m");
  }

  // Waits until the pane shows `text` (or, with `shown` false, no longer does).
  bool WaitFor(const std::string& text, bool shown = true) const {
    for (int i = 0; i < 100; ++i) {
      if ((Run("capture-pane -p").find(text) != std::string::npos) == shown) {
        return true;
      }
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  std::string Show(const std::string& format) const {
    std::string value = Run("display -p '" + format + "'");
    return value.substr(0, value.find('\n'));
  }

  // Waits up to `limit` until a format shows `value`; what it shows then.
  std::string WaitForShow(const std::string& format, const std::string& value,
                          std::chrono::milliseconds limit = 5s) const {
    std::string shown = Show(format);
    for (auto waited = 0ms; shown != value && waited < limit; waited += 50ms) {
      std::this_thread::sleep_for(50ms);
      shown = Show(format);
    }
    return shown;
  }

 private:
  std::string socket_;
};

// The program started from a shell in a tmux pane of 80 x `rows`, as a person
// starts it; the shell notes the terminal's settings before and after, and the
// exit status.
class ShellRun {
 public:
  explicit ShellRun(const Tmux& tmux, int rows = 25, const std::string& arguments = "") {
    char directory[] = "/tmp/polyreg-tmux-XXXXXX";
    if (mkdtemp(directory) != nullptr) {
      files_ = directory;
    }
    tmux.Run("new -d -x 80 -y " + std::to_string(rows) + " -e COLORTERM=truecolor \"stty -g > " +
             files_ + "/before; " + POLYREG_PROGRAM + " " + arguments + "; echo $? > " + files_ +
             "/status; stty -g > " + files_ + "/after; echo done > " + files_ +
             "/done; sleep 60\"");
  }
  ~ShellRun() {
    std::filesystem::remove_all(files_);
  }
  ShellRun(const ShellRun&) = delete;
  ShellRun& operator=(const ShellRun&) = delete;

  // Waits for the program to end; then checks its status and the settings.
  void ExpectEndedCleanly() const {
    for (int i = 0; i < 200 && Read("done").empty(); ++i) {
      std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(Read("status"), "0\n");
    EXPECT_EQ(Read("after"), Read("before"));
    EXPECT_NE(Read("before"), "");
  }

 private:
  std::string Read(const char* name) const {
    std::ifstream file(files_ + "/" + name);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  std::string files_;
};

TEST(TerminalTmux, TypesEditsAndBreaks) {
  if (!Tmux::Available()) {
    GTEST_SKIP() << "tmux is not installed";
  }
  Tmux tmux;
  const ShellRun shell(tmux);
  ASSERT_TRUE(tmux.WaitFor("Data Point 1 =  ?")) << tmux.Run("capture-pane -p");

  VtermScreen screen;
  tmux.Capture(screen);
  EXPECT_EQ(screen.Rows(1, 5), testing::kTitleRows);
  EXPECT_EQ(tmux.Show("#{cursor_flag} #{cursor_x},#{cursor_y}"), "1 32,11");

  tmux.Run("send-keys 1 , 2 Enter");
  ASSERT_TRUE(tmux.WaitFor("Data Point 2 =  ?"));
  // Left twice and overwrite: "3.5" becomes "3,5", the cursor after the comma.
  tmux.Run("send-keys 3 . 5 Left Left ,");
  ASSERT_TRUE(tmux.WaitFor("Data Point 2 =  ? 3,5"));
  EXPECT_EQ(tmux.Show("#{cursor_flag} #{cursor_x}"), "1 34");
  tmux.Run("send-keys Enter");
  ASSERT_TRUE(tmux.WaitFor("Data Point 3 =  ?"));
  // Backspace, then Home, Insert and a minus sign put in front.
  tmux.Run("send-keys 4 7 BSpace , 8 Home IC -");
  ASSERT_TRUE(tmux.WaitFor("Data Point 3 =  ? -4,8"));
  tmux.Run("send-keys Enter");
  ASSERT_TRUE(tmux.WaitFor("Data Point 4 =  ?"));

  // F1 is ignored; Up rings the bell.
  tmux.Run("send-keys 1 2 F1");
  ASSERT_TRUE(tmux.WaitFor("Data Point 4 =  ? 12"));
  EXPECT_EQ(tmux.Show("#{window_bell_flag}"), "0");
  tmux.Run("send-keys Up");
  EXPECT_EQ(tmux.WaitForShow("#{window_bell_flag}", "1"), "1");
  // A lone Esc (once no more bytes follow) erases the line.
  tmux.Run("send-keys Escape");
  ASSERT_TRUE(tmux.WaitFor("Data Point 4 =  ?\n"));
  tmux.Run("send-keys 1 2");
  ASSERT_TRUE(tmux.WaitFor("Data Point 4 =  ? 12"));

  tmux.Run("send-keys C-c");
  ASSERT_TRUE(tmux.WaitFor(testing::kHitAnyKey));
  tmux.Capture(screen);
  EXPECT_EQ(screen.Rows(12, 15), R"(12|
  |1F*80
13|              Data Point 4 =  ? 12*Break*
  |1F*80
14|Hit any key to return to system
  |1F*80
15|
  |1F*80
)");
  std::this_thread::sleep_for(600ms);  // the pause before the key wait
  tmux.Run("send-keys x");
  shell.ExpectEndedCleanly();
}

// Points, order, the graph in half blocks (tmux passes no pictures), the Y
// dialogue under it, and E.
TEST(TerminalTmux, GraphInHalfBlocks) {
  if (!Tmux::Available()) {
    GTEST_SKIP() << "tmux is not installed";
  }
  Tmux tmux;
  const ShellRun shell(tmux);
  ASSERT_TRUE(tmux.WaitFor("Data Point 1 =  ?")) << tmux.Run("capture-pane -p");
  // The probe asked nothing that tmux takes for the pane's title (it starts
  // as the host's name).
  EXPECT_EQ(tmux.Show("#{pane_title}"), tmux.Show("#{host}"));
  tmux.Run("send-keys 1,1 Enter 2,3 Enter 3,2 Enter 4,5 Enter 0,0 Enter");
  ASSERT_TRUE(tmux.WaitFor("Polynomial Order =  ?")) << tmux.Run("capture-pane -p");
  tmux.Run("send-keys 2 Enter");
  ASSERT_TRUE(tmux.WaitFor("Press Any Key")) << tmux.Run("capture-pane -p");
  tmux.Run("send-keys Space");
  const std::string& prompt = testing::kGraphPrompt;
  ASSERT_TRUE(tmux.WaitFor(prompt)) << tmux.Run("capture-pane -p");

  const harness::GraphFrames frames = harness::RecordGraphFrames();
  VtermScreen screen;
  tmux.Capture(screen);
  const testing::HalfBlockCheck check = testing::CheckHalfBlocks(screen, frames.graph);
  EXPECT_EQ(check.wrong, 0) << tmux.Run("capture-pane -e -p");
  EXPECT_GT(check.rings, 8);
  EXPECT_GT(check.curve, 80);
  EXPECT_EQ(screen.Rows(20, 20), "20|" + prompt + "\n  |0E*37 00*43\n");

  tmux.Run("send-keys y");
  ASSERT_TRUE(tmux.WaitFor("X =  ?"));
  tmux.Run("send-keys 2.5 Enter");
  ASSERT_TRUE(tmux.WaitFor("Y (  2.5 ) =   2.4375")) << tmux.Run("capture-pane -p");
  tmux.Capture(screen);
  EXPECT_EQ(screen.Rows(20, 22), "20|Y (  2.5 ) =   2.4375\n  |0E*22 00*58\n21|\n  |00*80\n22|" +
                                     prompt + "\n  |0E*37 00*43\n");
  EXPECT_EQ(testing::CheckHalfBlocks(screen, frames.answered).wrong, 0);
  tmux.Run("send-keys e");
  shell.ExpectEndedCleanly();
  EXPECT_EQ(tmux.Show("#{pane_title}"), tmux.Show("#{host}"));
}

// Where most terminals open, 80x24: no notice, the screen's rows 1 to 24 (row
// 25 is blank); Ctrl+T's function-key line on the bottom row, the screen moved
// up by one meanwhile; the graph in half blocks as on 80x25 (the blank row 25
// left out), the Y dialogue under it, and E.
TEST(TerminalTmux, WholeSessionAt80x24) {
  if (!Tmux::Available()) {
    GTEST_SKIP() << "tmux is not installed";
  }
  Tmux tmux;
  const ShellRun shell(tmux, 24);
  ASSERT_TRUE(tmux.WaitFor("Data Point 1 =  ?")) << tmux.Run("capture-pane -p");
  VtermScreen screen;
  tmux.Capture(screen);
  EXPECT_EQ(screen.Rows(1, 5), testing::kTitleRows);
  EXPECT_EQ(tmux.Show("#{cursor_flag} #{cursor_x},#{cursor_y}"), "1 32,11");

  const std::string keys =
      "1       2       3       4       5       6       7       8       9"
      "       10";
  tmux.Run("send-keys C-t");
  ASSERT_TRUE(tmux.WaitFor(keys)) << tmux.Run("capture-pane -p");
  tmux.Capture(screen);
  EXPECT_EQ(screen.Rows(23, 24), "23|\n  |1F*80\n24|" + keys + "\n  |1F*80\n");
  EXPECT_EQ(screen.Text(1), "              ***   POLYNOMIAL REGRESSION   ***");
  EXPECT_EQ(tmux.Show("#{cursor_flag} #{cursor_x},#{cursor_y}"), "1 32,10");
  tmux.Run("send-keys 1,1 Enter 2,3 Enter C-t");
  ASSERT_TRUE(tmux.WaitFor(keys, false)) << tmux.Run("capture-pane -p");
  EXPECT_EQ(tmux.Show("#{cursor_flag} #{cursor_x},#{cursor_y}"), "1 32,13");

  tmux.Run("send-keys 3,2 Enter 4,5 Enter 0,0 Enter");
  ASSERT_TRUE(tmux.WaitFor("Polynomial Order =  ?")) << tmux.Run("capture-pane -p");
  tmux.Run("send-keys 2 Enter");
  ASSERT_TRUE(tmux.WaitFor("Graph and the Y Computations ...")) << tmux.Run("capture-pane -p");
  tmux.Run("send-keys Space");
  const std::string& prompt = testing::kGraphPrompt;
  ASSERT_TRUE(tmux.WaitFor(prompt)) << tmux.Run("capture-pane -p");
  const harness::GraphFrames frames = harness::RecordGraphFrames();
  tmux.Capture(screen);
  EXPECT_EQ(testing::CheckHalfBlocks(screen, frames.graph).wrong, 0) << tmux.Run("capture-pane -p");
  EXPECT_EQ(screen.Text(20), prompt);
  tmux.Run("send-keys y 2.5 Enter");
  ASSERT_TRUE(tmux.WaitFor("Y (  2.5 ) =   2.4375")) << tmux.Run("capture-pane -p");
  tmux.Capture(screen);
  EXPECT_EQ(screen.Text(20), "Y (  2.5 ) =   2.4375");
  EXPECT_EQ(screen.Text(22), prompt);
  EXPECT_EQ(tmux.Run("capture-pane -p").find("polyreg needs"), std::string::npos);
  tmux.Run("send-keys e");
  shell.ExpectEndedCleanly();
}

// A singular fit ends with the error report on the screen, which the terminal
// loses at the end: the report line is written again on standard error once
// the terminal is given back, and so is the message about a screenshot that
// could not be written meanwhile; they stay on the shell's screen, under the
// message about the report file that could not be written at the start.
TEST(TerminalTmux, ErrorsStayAfterTheEnd) {
  if (!Tmux::Available()) {
    GTEST_SKIP() << "tmux is not installed";
  }
  Tmux tmux;
  const ShellRun shell(tmux, 24,
                       "--report /nonexistent/fit.json --screenshot /nonexistent/polyreg.png");
  ASSERT_TRUE(tmux.WaitFor("Data Point 1 =  ?")) << tmux.Run("capture-pane -p");
  tmux.Run("send-keys 1,1 Enter 1,2 Enter 0,0 Enter 1 Enter");
  ASSERT_TRUE(tmux.WaitFor(testing::kHitAnyKey)) << tmux.Run("capture-pane -p");
  EXPECT_EQ(tmux.Run("capture-pane -p").find("polyreg:"), std::string::npos);
  std::this_thread::sleep_for(600ms);  // the pause before the key wait
  tmux.Run("send-keys x");
  shell.ExpectEndedCleanly();
  const std::string shellScreen = tmux.Run("capture-pane -p -J");
  EXPECT_NE(shellScreen.find("polyreg: cannot write the report '/nonexistent/fit.json': No "
                             "such file or directory\n"
                             "polyreg: Overflow in module KESTORAN at address "
                             "0105:0042\npolyreg: cannot write the screenshot "
                             "'/nonexistent/polyreg.png': No such file or directory\n"),
            std::string::npos)
      << shellScreen;
}

}  // namespace
}  // namespace polyreg

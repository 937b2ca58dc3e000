// polyreg itself on a pseudo-terminal: what it shows, read back through
// libvterm, and the terminal's settings after every way out.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include "support/pty_session.h"
#include "support/vterm_screen.h"

namespace polyreg {
namespace {

using namespace std::chrono_literals;
using testing::PtySession;
using testing::VtermScreen;

// A run of the real program, its output mirrored into a terminal emulator.
struct ProgramRun {
  ProgramRun() : session(POLYREG_PROGRAM, {"TERM=xterm-256color", "COLORTERM=truecolor"}) {}

  // Reads until the screen shows `text`.
  bool WaitFor(std::string_view text, std::chrono::milliseconds limit = 5s) {
    return session.ReadUntil(
        [&](const std::string& output) {
          terminal.Write(std::string_view(output).substr(fed));
          fed = output.size();
          return terminal.Shows(text);
        },
        limit);
  }

  // The program left the alternate screen after its last frame.
  bool LeftAlternateScreen() const {
    const std::string& output = session.output();
    const auto left = output.rfind("\x1b[?1049l");
    return left != std::string::npos && left > output.rfind("\x1b[?1049h");
  }

  PtySession session;
  VtermScreen terminal;
  std::size_t fed = 0;
};

TEST(TerminalSession, TitleInWhiteOnBlue) {
  ProgramRun run;
  ASSERT_TRUE(run.WaitFor("Data Point 1 =  ?")) << run.terminal.Rows(1, 25);
  EXPECT_EQ(run.terminal.Rows(1, 5), R"(01|
  |1F*80
02|              ***   POLYNOMIAL REGRESSION   ***
  |1F*80
03|
  |1F*80
04|                      by Tarquellomvine
  |1F*80
05|
  |1F*80
)");
  EXPECT_EQ(run.terminal.Cursor(), "cursor 12,33 visible underline\n");
}

// The terminal is put back the same way whichever way the program ends.
struct Ending {
  const char* name;
  std::function<void(ProgramRun&)> act;
  int signal = 0;  // 0: a normal exit with status 0
};

const Ending kEndings[] = {
    {"EndProgram",
     [](ProgramRun& run) {
       // Points, the pair 0, 0, an order, a key for the graph, then command E.
       for (const char* keys : {"1,1\r", "2,3\r", "0,0\r", "1\r", " ", "E"}) {
         run.session.Send(keys);
         run.session.ReadFor(200ms);
       }
     }},
    {"ErrorReport",
     [](ProgramRun& run) {
       run.session.Send("1e300,1\r0,0\r");  // the plot limit overflows a single
       ASSERT_TRUE(run.WaitFor("Hit any key to return to system")) << run.terminal.Rows(1, 25);
       EXPECT_TRUE(run.terminal.Shows("Overflow in module KESTORAN at address"));
       run.session.ReadFor(600ms);  // the pause before the key wait
       run.session.Send("x");
     }},
    {"Break",
     [](ProgramRun& run) {
       run.session.Send("12\x03");  // Ctrl+C, a character in raw mode, breaks
       ASSERT_TRUE(run.WaitFor("Hit any key to return to system")) << run.terminal.Rows(1, 25);
       EXPECT_TRUE(run.terminal.Shows("Data Point 1 =  ? 12*Break*"));
       run.session.ReadFor(600ms);
       run.session.Send("x");
     }},
    {"SIGTERM", [](ProgramRun& run) { kill(run.session.pid(), SIGTERM); }, SIGTERM},
    {"SIGHUP", [](ProgramRun& run) { kill(run.session.pid(), SIGHUP); }, SIGHUP},
    {"SIGINT", [](ProgramRun& run) { kill(run.session.pid(), SIGINT); }, SIGINT},
    {"SIGQUIT", [](ProgramRun& run) { kill(run.session.pid(), SIGQUIT); }, SIGQUIT},
    {"SIGSEGV", [](ProgramRun& run) { kill(run.session.pid(), SIGSEGV); }, SIGSEGV},
    {"SIGABRT", [](ProgramRun& run) { kill(run.session.pid(), SIGABRT); }, SIGABRT},
};

void PrintTo(const Ending& ending, std::ostream* out) {
  *out << ending.name;
}

class TerminalEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(TerminalEnding, RestoresTheTerminal) {
  ProgramRun run;
  ASSERT_TRUE(run.session.started());
  ASSERT_TRUE(run.WaitFor("Data Point 1 =  ?")) << run.terminal.Rows(1, 25);
  EXPECT_NE(run.session.Stty(), run.session.initialStty());  // raw while it runs
  GetParam().act(run);
  const std::optional<int> status = run.session.Wait(5s);
  ASSERT_TRUE(status) << "still running:\n" << run.terminal.Rows(1, 25);
  const int expected = GetParam().signal;
  if (expected == 0) {
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  } else if (expected == SIGSEGV || expected == SIGABRT) {
    // A sanitizer's own fault handler may report and exit instead.
    EXPECT_TRUE(WIFSIGNALED(*status) || (WIFEXITED(*status) && WEXITSTATUS(*status) != 0));
  } else {
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == expected) << *status;
  }
  EXPECT_EQ(run.session.Stty(), run.session.initialStty());
  EXPECT_TRUE(run.LeftAlternateScreen());
}

INSTANTIATE_TEST_SUITE_P(Ways, TerminalEnding, ::testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });

// A terminal too small for the screen gets a notice; enlarged again, the screen
// is drawn in full.
TEST(TerminalSession, ResizeRedraws) {
  ProgramRun run;
  ASSERT_TRUE(run.WaitFor("Data Point 1 =  ?"));
  run.session.Resize(20, 60);
  run.terminal.Resize(20, 60);
  ASSERT_TRUE(run.WaitFor("polyreg needs at least 80x25")) << run.terminal.Rows(1, 20, 60);
  EXPECT_EQ(run.terminal.Text(1), "The terminal is 60x20; polyreg needs at least 80x25. Please");
  run.session.Resize(25, 80);
  run.terminal.Resize(25, 80);
  ASSERT_TRUE(run.WaitFor("POLYNOMIAL REGRESSION")) << run.terminal.Rows(1, 25);
  EXPECT_TRUE(run.WaitFor("Data Point 1 =  ?")) << run.terminal.Rows(1, 25);
  EXPECT_EQ(run.terminal.Rows(11, 12),
            "11|\n  |1F*80\n12|              Data Point 1 =  ?\n  |1F*80\n");
}

}  // namespace
}  // namespace polyreg

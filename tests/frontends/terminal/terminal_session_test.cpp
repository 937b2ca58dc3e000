// polyreg itself on a pseudo-terminal: what it shows, read back through
// libvterm (which also answers the start-up probe) or through decoders of the
// pixel protocols when a fake terminal answers the probe as kitty or as xterm
// with sixel; and the terminal's settings and modes after every way out.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>

#include "harness/headless_pc.h"
#include "harness/pty_session.h"
#include "support/picture_checks.h"
#include "support/probe_fixtures.h"
#include "support/screen_fixtures.h"
#include "support/terminal_modes_check.h"
#include "support/vterm_screen.h"

namespace polyreg {
namespace {

using namespace std::chrono_literals;
using harness::PtyOptions;
using harness::PtySession;
using testing::ModesLeftChanged;
using testing::VtermScreen;

using testing::kGraphPrompt;

// A run of the real program (or of `program`, which starts it), its output
// mirrored into a terminal emulator. The probe is answered by libvterm itself,
// or, given `answers`, by those bytes (a fake terminal; "" answers nothing).
struct ProgramRun {
  explicit ProgramRun(std::optional<std::string_view> fakeAnswers = std::nullopt,
                      const PtyOptions& options = {}, const std::string& program = POLYREG_PROGRAM)
      : session(program, {"TERM=xterm-256color", "COLORTERM=truecolor"}, 25, 80, options),
        answers(fakeAnswers) {}

  // Reads until `done(output)` holds, keeping the emulator up to date.
  bool ReadUntil(const std::function<bool(const std::string&)>& done,
                 std::chrono::milliseconds limit = 5s) {
    return session.ReadUntil(
        [&](const std::string& output) {
          Feed();
          return done(output);
        },
        limit);
  }

  // Reads until the screen shows `text`.
  bool WaitFor(std::string_view text, std::chrono::milliseconds limit = 5s) {
    return ReadUntil([&](const std::string&) { return terminal.Shows(text); }, limit);
  }

  // Reads until the output holds `bytes` (from `from` on).
  bool WaitForOutput(std::string_view bytes, std::size_t from = 0,
                     std::chrono::milliseconds limit = 5s) {
    return ReadUntil(
        [&](const std::string& output) { return output.find(bytes, from) != std::string::npos; },
        limit);
  }

  // Reads until the program has written nothing for `quiet` (it waits for a
  // key), for at most `limit`.
  void ReadUntilQuiet(std::chrono::milliseconds quiet = 300ms,
                      std::chrono::milliseconds limit = 5s) {
    const auto deadline = PtySession::Clock::now() + limit;
    std::size_t size = session.output().size();
    while (PtySession::Clock::now() < deadline) {
      session.ReadFor(quiet);
      Feed();
      if (session.output().size() == size) {
        return;
      }
      size = session.output().size();
    }
  }

  void Feed() {
    const std::string& output = session.output();
    terminal.Write(std::string_view(output).substr(fed));
    fed = output.size();
    if (!answers) {
      session.Send(terminal.replies().substr(forwarded));
      forwarded = terminal.replies().size();
    } else if (!answered && output.find("\x1b[c") != std::string::npos) {
      session.Send(*answers);
      answered = true;
    }
  }

  // The program left the alternate screen after its last frame.
  bool LeftAlternateScreen() const {
    const std::string& output = session.output();
    const auto left = output.rfind("\x1b[?1049l");
    return left != std::string::npos && left > output.rfind("\x1b[?1049h");
  }

  // Types the keys of a burst and lets the program take them.
  void Type(std::string_view keys) {
    session.Send(keys);
    ReadUntil([](const std::string&) { return false; }, 150ms);
  }

  PtySession session;
  VtermScreen terminal;
  std::size_t fed = 0;
  std::optional<std::string_view> answers;
  std::size_t forwarded = 0;
  bool answered = false;
};

// Points, order and the key for the graph, as in harness::kGraphSession.
void TypeUpToTheGraph(ProgramRun& run) {
  ASSERT_TRUE(run.WaitFor("Data Point 1 =  ?"));
  for (const char* keys : {"1,1\r", "2,3\r", "3,2\r", "4,5\r", "0,0\r", "2\r", " "}) {
    run.Type(keys);
  }
}

TEST(TerminalSession, TitleInWhiteOnBlue) {
  ProgramRun run;
  ASSERT_TRUE(run.WaitFor("Data Point 1 =  ?")) << run.terminal.Rows(1, 25);
  EXPECT_EQ(run.terminal.Rows(1, 5), testing::kTitleRows);
  EXPECT_EQ(run.terminal.Cursor(), "cursor 12,33 visible underline\n");
}

// A terminal that answers nothing makes the probe wait its whole time; keys
// typed meanwhile are kept.
TEST(TerminalSession, KeysTypedDuringTheProbeAreKept) {
  ProgramRun run("");
  ASSERT_TRUE(run.WaitForOutput("\x1b[c"));
  run.session.Send("1,1\r2,3\r");
  ASSERT_TRUE(run.WaitFor("Data Point 3 =  ?")) << run.terminal.Rows(1, 25);
}

// A column of points pasted at the point prompt is entered line by line.
TEST(TerminalSession, PastedPointsAreEnteredOneByOne) {
  ProgramRun run;
  ASSERT_TRUE(run.WaitFor("Data Point 1 =  ?"));
  EXPECT_NE(run.session.output().find("\x1b[?2004h"), std::string::npos);
  run.session.Send("\x1b[200~1,1\r\n2,3\r\n3,2\n4,5\r0,0\r\n\x1b[201~");
  EXPECT_TRUE(run.WaitFor("Polynomial Order Theoretical Maximum = 3")) << run.terminal.Rows(1, 25);
}

// The graph through each protocol, the program on a terminal that answers
// the probe as libvterm (half blocks), as kitty and as xterm with sixel; the
// pictures decoded from what it wrote equal the display's.
class TerminalGraph : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    frames_ = new harness::GraphFrames(harness::RecordGraphFrames());
  }
  static void TearDownTestSuite() {
    delete frames_;
  }
  // The Y dialogue, then E; the terminal as it was.
  static void AnswerAndExit(ProgramRun& run) {
    run.Type("y");
    run.Type("2.5\r");
    run.session.Send("e");
    const std::optional<int> status = run.session.Wait(5s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_EQ(run.session.Stty(), run.session.initialStty());
    EXPECT_EQ(ModesLeftChanged(run.session.output()), "");
  }
  static harness::GraphFrames* frames_;
};

harness::GraphFrames* TerminalGraph::frames_ = nullptr;

TEST_F(TerminalGraph, HalfBlocks) {
  ProgramRun run;
  TypeUpToTheGraph(run);
  ASSERT_TRUE(run.WaitFor(kGraphPrompt)) << run.terminal.Rows(1, 25);
  EXPECT_EQ(run.terminal.Rows(20, 20), "20|" + kGraphPrompt + "\n  |0E*37 00*43\n");
  run.Type("y");
  run.Type("2.5\r");
  ASSERT_TRUE(run.WaitFor("Y (  2.5 ) =   2.4375")) << run.terminal.Rows(1, 25);
  EXPECT_EQ(run.terminal.Text(22), kGraphPrompt);
  AnswerAndExit(run);
}

TEST_F(TerminalGraph, KittyGraphics) {
  ProgramRun run(testing::kKittyReplies);
  TypeUpToTheGraph(run);
  ASSERT_TRUE(run.WaitForOutput("a=p,"));
  run.ReadUntilQuiet();
  const std::string& output = run.session.output();
  EXPECT_NE(output.find("\x1b[>1u"), std::string::npos) << "the kitty keyboard protocol";
  EXPECT_NE(output.find("\x1b[?2026h"), std::string::npos) << "synchronized output";
  testing::KittyModel kitty;
  kitty.Apply(output);
  ASSERT_TRUE(kitty.placed);
  EXPECT_EQ(kitty.rgb, testing::PictureRgb(frames_->graph));
  run.Type("y");
  run.Type("2.5\r");
  run.ReadUntilQuiet();
  kitty = {};
  kitty.Apply(run.session.output());
  EXPECT_EQ(kitty.rgb, testing::PictureRgb(frames_->answered));
  EXPECT_EQ(kitty.transmissions, 1);
  AnswerAndExit(run);
  EXPECT_NE(run.session.output().rfind("\x1b[<u"), std::string::npos);
}

TEST_F(TerminalGraph, Sixel) {
  ProgramRun run(testing::kXtermVt340Replies);
  TypeUpToTheGraph(run);
  ASSERT_TRUE(run.WaitForOutput("\x1bP0;1;0q"));
  run.ReadUntilQuiet();
  EXPECT_NE(run.session.output().find("\x1b[>4;2m"), std::string::npos) << "modifyOtherKeys";
  const std::size_t graphStart = run.session.output().find("\x1bP0;1;0q");
  testing::SixelCanvas xterm(19);
  xterm.Apply(std::string_view(run.session.output()).substr(graphStart - 3), "pty_graph");
  EXPECT_EQ(testing::WrongPixels(xterm.canvas, frames_->graph, 612, 456), 0);
  const std::size_t before = run.session.output().size();
  run.Type("y");
  run.Type("2.5\r");
  run.ReadUntilQuiet();
  const std::string_view dialogue = std::string_view(run.session.output()).substr(before);
  for (const testing::PlacedSixel& strip : testing::SixelImages(dialogue)) {
    EXPECT_GE(strip.row, 16) << "the plot is sent again";
  }
  xterm.Apply(dialogue, "pty_dialogue");
  EXPECT_EQ(testing::WrongPixels(xterm.canvas, frames_->answered, 612, 456), 0);

  // A resize sends the whole picture again.
  const std::size_t beforeResize = run.session.output().size();
  run.session.Resize(26, 80);
  run.ReadUntilQuiet();
  const auto images =
      testing::SixelImages(std::string_view(run.session.output()).substr(beforeResize));
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].row, 0);
  AnswerAndExit(run);
}

// --graphics=blocks takes half blocks even from a terminal that has kitty
// graphics; the keyboard protocol still follows the probe.
TEST_F(TerminalGraph, OptionOverridesTheProbe) {
  ProgramRun run(testing::kKittyReplies, {.arguments = {"--graphics=blocks"}});
  TypeUpToTheGraph(run);
  ASSERT_TRUE(run.WaitFor(kGraphPrompt)) << run.terminal.Rows(1, 25);
  EXPECT_EQ(run.session.output().find("a=t,"), std::string::npos);
  EXPECT_NE(run.session.output().find("\x1b[>1u"), std::string::npos);
  EXPECT_EQ(testing::CheckHalfBlocks(run.terminal, frames_->graph).wrong, 0);
  AnswerAndExit(run);
}

// The terminal is put back the same way whichever way the program ends.
struct Ending {
  const char* name;
  std::function<void(ProgramRun&)> act;
  int signal = 0;  // 0: a normal exit with status 0
  std::optional<std::string_view> answers = std::nullopt;
  bool hangUp = false;  // input on a terminal of its own, which hangs up
};

const Ending kEndings[] = {
    {"EndProgram",
     [](ProgramRun& run) {
       TypeUpToTheGraph(run);
       run.session.Send("E");
     }},
    {"EndProgramKitty",
     [](ProgramRun& run) {
       TypeUpToTheGraph(run);
       run.session.Send("E");
     },
     0, testing::kKittyReplies},
    {"ErrorReport",
     [](ProgramRun& run) {
       run.session.Send("1e300,1\r0,0\r");  // the plot limit overflows a single
       ASSERT_TRUE(run.WaitFor(testing::kHitAnyKey)) << run.terminal.Rows(1, 25);
       EXPECT_TRUE(run.terminal.Shows("Overflow in module KESTORAN at address"));
       run.session.ReadFor(600ms);  // the pause before the key wait
       run.session.Send("x");
     }},
    {"Break",
     [](ProgramRun& run) {
       run.session.Send("12\x03");  // Ctrl+C, a character in raw mode, breaks
       ASSERT_TRUE(run.WaitFor(testing::kHitAnyKey)) << run.terminal.Rows(1, 25);
       EXPECT_TRUE(run.terminal.Shows("Data Point 1 =  ? 12*Break*"));
       run.session.ReadFor(600ms);
       run.session.Send("x");
     }},
    {"EndOfInput", [](ProgramRun& run) { run.session.HangUp(); }, 0, std::nullopt, true},
    {"SIGTERMUnderKittyGraph",
     [](ProgramRun& run) {
       TypeUpToTheGraph(run);
       kill(run.session.pid(), SIGTERM);
     },
     SIGTERM, testing::kKittyReplies},
};

// Every signal whose default action ends the process, sent while a line is
// typed.
std::vector<Ending> AllEndings() {
  std::vector<Ending> endings(std::begin(kEndings), std::end(kEndings));
  static const std::vector<std::pair<std::string, int>> kSignals = [] {
    std::vector<std::pair<std::string, int>> signals = {
        {"SIGHUP", SIGHUP},     {"SIGINT", SIGINT},       {"SIGQUIT", SIGQUIT},
        {"SIGILL", SIGILL},     {"SIGTRAP", SIGTRAP},     {"SIGABRT", SIGABRT},
        {"SIGBUS", SIGBUS},     {"SIGFPE", SIGFPE},       {"SIGUSR1", SIGUSR1},
        {"SIGSEGV", SIGSEGV},   {"SIGUSR2", SIGUSR2},     {"SIGALRM", SIGALRM},
        {"SIGTERM", SIGTERM},   {"SIGSTKFLT", SIGSTKFLT}, {"SIGXCPU", SIGXCPU},
        {"SIGXFSZ", SIGXFSZ},   {"SIGVTALRM", SIGVTALRM}, {"SIGPROF", SIGPROF},
        {"SIGIO", SIGIO},       {"SIGPWR", SIGPWR},       {"SIGSYS", SIGSYS},
        {"SIGRTMIN", SIGRTMIN}, {"SIGRTMAX", SIGRTMAX}};
    return signals;
  }();
  for (const auto& [name, number] : kSignals) {
    endings.push_back({name.c_str(),
                       [number = number](ProgramRun& run) {
                         run.session.Send("12");
                         kill(run.session.pid(), number);
                       },
                       number});
  }
  return endings;
}

// Signals that a sanitizer's fault handler may take over, reporting and
// exiting instead.
bool Crash(int number) {
  return number == SIGSEGV || number == SIGBUS || number == SIGFPE || number == SIGILL ||
         number == SIGABRT || number == SIGTRAP;
}

void PrintTo(const Ending& ending, std::ostream* out) {
  *out << ending.name;
}

class TerminalEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(TerminalEnding, RestoresTheTerminal) {
  ProgramRun run(GetParam().answers,
                 {.arguments = {}, .separateInput = GetParam().hangUp, .jobControl = false});
  ASSERT_TRUE(run.session.started());
  ASSERT_TRUE(run.WaitFor("Data Point 1 =  ?")) << run.terminal.Rows(1, 25);
  // The settings of a terminal that has hung up cannot be read: they are
  // checked on all other ways out.
  const bool settings = !GetParam().hangUp;
  EXPECT_TRUE(!settings || run.session.Stty() != run.session.initialStty());  // raw meanwhile
  GetParam().act(run);
  const std::optional<int> status = run.session.Wait(5s);
  ASSERT_TRUE(status) << "still running:\n" << run.terminal.Rows(1, 25);
  const int expected = GetParam().signal;
  if (expected == 0) {
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    // Nothing was cut short, so no CAN (and ST) to end it: kitty logs those.
    EXPECT_EQ(run.session.output().find('\x18'), std::string::npos);
  } else if (Crash(expected)) {
    EXPECT_TRUE((WIFSIGNALED(*status) && WTERMSIG(*status) == expected) ||
                (WIFEXITED(*status) && WEXITSTATUS(*status) != 0))
        << *status;
  } else {
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == expected) << *status;
  }
  if (settings) {
    EXPECT_EQ(run.session.Stty(), run.session.initialStty());
  }
  EXPECT_TRUE(run.LeftAlternateScreen());
  EXPECT_EQ(ModesLeftChanged(run.session.output()), "");
}

INSTANTIATE_TEST_SUITE_P(Ways, TerminalEnding, ::testing::ValuesIn(AllEndings()),
                         [](const auto& test) { return std::string(test.param.name); });

// Suspended (SIGTSTP), the terminal is the shell's again; resumed, the
// program takes it back and draws the whole screen.
TEST(TerminalSession, SuspendAndResume) {
  ProgramRun run(std::nullopt, {.arguments = {}, .separateInput = false, .jobControl = true});
  ASSERT_TRUE(run.WaitFor("Data Point 1 =  ?"));
  run.session.Send("1,1\r");
  ASSERT_TRUE(run.WaitFor("Data Point 2 =  ?"));
  kill(run.session.pid(), SIGTSTP);
  ASSERT_TRUE(run.session.WaitStopped(5s));
  EXPECT_EQ(run.session.Stty(), run.session.initialStty());
  EXPECT_EQ(ModesLeftChanged(run.session.output()), "");
  run.Feed();
  EXPECT_FALSE(run.terminal.Shows("Data Point"));  // the normal screen again

  const std::size_t before = run.session.output().size();
  kill(run.session.pid(), SIGCONT);
  ASSERT_TRUE(run.WaitFor("Data Point 2 =  ?")) << run.terminal.Rows(1, 25);
  EXPECT_NE(run.session.Stty(), run.session.initialStty());
  const std::string_view resumed = std::string_view(run.session.output()).substr(before);
  EXPECT_NE(resumed.find("\x1b[?1049h"), std::string::npos);
  EXPECT_NE(resumed.find("\x1b[?2004h"), std::string::npos);
  EXPECT_TRUE(run.terminal.Shows("POLYNOMIAL REGRESSION"));
  run.session.Send("2,3\r");
  EXPECT_TRUE(run.WaitFor("Data Point 3 =  ?"));
}

// A session leader's process group is orphaned: the kernel discards the stop
// of SIGTSTP. The program takes the terminal back at once, as if resumed, so
// that keys typed afterwards are neither echoed by the terminal nor read as a
// line, and each is entered once.
TEST(TerminalSession, SuspendThatCannotStopTakesTheTerminalBack) {
  ProgramRun run;
  ASSERT_TRUE(run.WaitFor("Data Point 1 =  ?"));
  const std::string raw = run.session.Stty();
  const std::size_t before = run.session.output().size();
  kill(run.session.pid(), SIGTSTP);
  ASSERT_TRUE(run.WaitForOutput("\x1b[?1049h", before)) << "the screen is not set up again";
  EXPECT_FALSE(run.session.WaitStopped(200ms));
  EXPECT_EQ(run.session.Stty(), raw);
  const std::size_t resumed = run.session.output().size();
  run.session.Send("1,1\r");
  ASSERT_TRUE(run.WaitFor("Data Point 2 =  ?")) << run.terminal.Rows(1, 25);
  EXPECT_TRUE(run.terminal.Shows("Data Point 1 =  ? 1,1")) << run.terminal.Rows(1, 25);
  EXPECT_EQ(run.session.output().find("1,1\r\n", resumed), std::string::npos) << "echoed";
  run.session.Send("2,3\r");
  EXPECT_TRUE(run.WaitFor("Data Point 3 =  ?")) << run.terminal.Rows(1, 25);
}

// With no file left for the notice pipe, job control still gives the terminal
// back and takes it again, and the run goes on; at its end it says that a
// resize or a resume does not redraw the screen.
TEST(TerminalSession, SuspendAndResumeWithoutTheNoticePipe) {
#ifdef __SANITIZE_ADDRESS__
  // The sanitizers' own checks need file descriptors (a pipe, /proc) and
  // fail in a process that has none left.
  GTEST_SKIP() << "the sanitizer build's program cannot run out of file descriptors";
#endif
  const PtyOptions options{
      .arguments = {"-c", "exec 3>&-; ulimit -n 4 && exec \"$0\"", POLYREG_PROGRAM},
      .separateInput = false,
      .jobControl = true};
  ProgramRun run(std::nullopt, options, "/bin/sh");
  ASSERT_TRUE(run.WaitFor("Data Point 1 =  ?"));
  kill(run.session.pid(), SIGTSTP);
  ASSERT_TRUE(run.session.WaitStopped(5s));
  EXPECT_EQ(run.session.Stty(), run.session.initialStty());
  const std::size_t before = run.session.output().size();
  kill(run.session.pid(), SIGCONT);
  // The screen's setup is written once the keys are read raw again.
  ASSERT_TRUE(run.WaitForOutput("\x1b[?1049h", before));
  run.session.Send("1,1\r");
  ASSERT_TRUE(run.WaitFor("Data Point 2 =  ?")) << run.terminal.Rows(1, 25);
  EXPECT_NE(run.session.Stty(), run.session.initialStty());
  for (const char* keys : {"2,3\r", "0,0\r", "1\r", " ", "e"}) {
    run.Type(keys);
  }
  const std::optional<int> status = run.session.Wait(5s);
  ASSERT_TRUE(status && WIFEXITED(*status)) << run.session.output();
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_NE(run.session.output().find("polyreg: a resize or a resume does not redraw the screen: "
                                      "cannot make a pipe: "),
            std::string::npos)
      << run.session.output();
  EXPECT_EQ(run.session.Stty(), run.session.initialStty());
}

// A terminal too small for the screen gets a notice; enlarged again, the screen
// is drawn in full, on 80x24 too.
TEST(TerminalSession, ResizeRedraws) {
  ProgramRun run;
  ASSERT_TRUE(run.WaitFor("Data Point 1 =  ?"));
  run.session.Resize(20, 60);
  run.terminal.Resize(20, 60);
  ASSERT_TRUE(run.WaitFor("polyreg needs at least 80x24")) << run.terminal.Rows(1, 20, 60);
  EXPECT_EQ(run.terminal.Text(1), "The terminal is 60x20; polyreg needs at least 80x24. Please");
  run.session.Resize(24, 80);
  run.terminal.Resize(24, 80);
  ASSERT_TRUE(run.WaitFor("POLYNOMIAL REGRESSION")) << run.terminal.Rows(1, 24);
  EXPECT_TRUE(run.WaitFor("Data Point 1 =  ?")) << run.terminal.Rows(1, 24);
  EXPECT_EQ(run.terminal.Rows(11, 12),
            "11|\n  |1F*80\n12|              Data Point 1 =  ?\n  |1F*80\n");
}

}  // namespace
}  // namespace polyreg

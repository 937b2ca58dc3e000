/*
 * Follows a terminal probe from the question to the decision. QuestionsFor and ProbeQuery settle
 * what is sent, ParseProbeReplies splits the bytes that come back into capabilities and typed
 * keys, and ChooseCellSize and ChooseFeatures combine those capabilities with the window, the
 * environment and the user's option. Most tests are tables whose rows feed raw reply bytes through
 * the parser first, so they cover parsing and choosing together.
 */
#include "frontends/terminal/probe.h"

#include <gtest/gtest.h>

#include <string>

#include "frontends/terminal/terminal_features.h"
#include "support/probe_fixtures.h"

namespace polyreg {
namespace {

using namespace testing;

// For recordings that hold replies and nothing else: they must be complete, and a reply that
// spills into the keys fails here.
TerminalCapabilities Capabilities(std::string_view replies) {
  const ProbeReplies parsed = ParseProbeReplies(replies);
  EXPECT_TRUE(parsed.complete);
  EXPECT_EQ(parsed.keys, "");
  return parsed.capabilities;
}

// Whole structs are compared, so a field left at its default below is also an expectation: the
// parser must not report that capability for this terminal.
TEST(Probe, RepliesOfRealTerminals) {
  TerminalCapabilities xterm;
  xterm.answered = true;
  xterm.sixel = true;
  xterm.cell = {.width = 9, .height = 19};
  // The three sizes agree for 80x25 cells: 720 / 80 is 9 and 475 / 25 is 19, the cell reply above.
  xterm.textArea = {720, 475};
  xterm.sixelGeometry = {720, 475};
  xterm.colourRegisters = 1024;
  xterm.directColour = true;
  xterm.cursorStyle = 2;
  xterm.version = "XTerm(379)";
  EXPECT_EQ(Capabilities(kXtermVt340Replies), xterm);

  TerminalCapabilities plainXterm;
  plainXterm.answered = true;
  plainXterm.cursorStyle = 2;
  plainXterm.directColour = true;
  plainXterm.version = "XTerm(379)";
  EXPECT_EQ(Capabilities(kXtermReplies), plainXterm);

  TerminalCapabilities kitty;
  kitty.answered = true;
  kitty.kittyGraphics = true;
  kitty.kittyKeyboard = true;
  kitty.synchronizedOutput = true;
  kitty.directColour = true;
  kitty.cell = {.width = 9, .height = 20};
  kitty.textArea = {720, 500};
  kitty.cursorStyle = 1;
  kitty.version = "kitty(0.26.5)";
  EXPECT_EQ(Capabilities(kKittyReplies), kitty);

  // Only the version comes out of the tmux replies; direct colour and the cursor style must stay
  // at their defaults.
  TerminalCapabilities tmux;
  tmux.answered = true;
  tmux.version = "tmux 3.3a";
  EXPECT_EQ(Capabilities(kTmuxReplies), tmux);

  TerminalCapabilities libvterm;
  libvterm.answered = true;
  libvterm.cursorStyle = 1;
  libvterm.directColour = true;
  EXPECT_EQ(Capabilities(kLibvtermReplies), libvterm);
}

// Keys typed while the probe runs come out in order, never a reply among them;
// what is not finished (a reply cut short, a lone Esc) is left to the key
// decoder.
TEST(Probe, KeysAroundTheRepliesAreKept) {
  struct Case {
    const char* name;
    std::string input;
    bool complete;
    std::string keys;
  };
  const std::string kitty(kKittyReplies);
  // The DA1 reply, ESC [ ? ... c, is what makes a probe complete. In "typed between", ESC [ 1;5D
  // starts like a reply but is Ctrl+Left, so it stays with the keys. In "no DA1 yet", the finished
  // mode report is removed and only the lone Esc remains.
  const Case cases[] = {
      {.name = "none", .input = "", .complete = false, .keys = ""},
      {.name = "typed before", .input = "1,2\r" + kitty, .complete = true, .keys = "1,2\r"},
      {.name = "typed between",
       .input = "\x1bP>|kitty(0.26.5)\x1b\\\x1b[1;5D\x1b_Gi=31;OK\x1b\\x\x1b[?62;c",
       .complete = true,
       .keys = "\x1b[1;5Dx"},
      {.name = "typed after", .input = kitty + "ab\x1b", .complete = true, .keys = "ab\x1b"},
      {.name = "reply cut short", .input = "7\x1b[?62", .complete = false, .keys = "7\x1b[?62"},
      {.name = "no DA1 yet", .input = "\x1b[?2026;2$y\x1b", .complete = false, .keys = "\x1b"},
      {.name = "an error, not OK",
       .input = "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;c",
       .complete = true,
       .keys = ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProbeReplies replies = ParseProbeReplies(c.input);
    EXPECT_EQ(replies.complete, c.complete);
    EXPECT_EQ(replies.keys, c.keys);
    // An error answer is still a reply and is kept out of the keys, but only an OK may switch
    // kitty graphics on.
    EXPECT_FALSE(replies.capabilities.kittyGraphics && c.input.find("OK") == std::string::npos);
  }
  // A terminal that keeps only 256 colours, or none, reports another pen.
  EXPECT_FALSE(ParseProbeReplies("\x1bP1$r0;38:5:16m\x1b\\").capabilities.directColour);
  // A pen report without any colour means the colour that was set did not stick.
  EXPECT_FALSE(ParseProbeReplies("\x1bP1$r0m\x1b\\").capabilities.directColour);
  // The query sets the pen to 1, 2, 3 and asks for it back, so direct colour counts when the same
  // triple returns.
  EXPECT_TRUE(ParseProbeReplies("\x1bP1$r0;38;2;1;2;3m\x1b\\").capabilities.directColour);
  // In a mode report, 2 means known and currently off, so the mode can be used. The two cases
  // below are 0, mode not recognised, and 4, permanently off.
  EXPECT_TRUE(ParseProbeReplies("\x1b[?2026;2$y").capabilities.synchronizedOutput);
  EXPECT_FALSE(ParseProbeReplies("\x1b[?2026;0$y").capabilities.synchronizedOutput);
  EXPECT_FALSE(ParseProbeReplies("\x1b[?2026;4$y").capabilities.synchronizedOutput);
}

TEST(Probe, CellSizeFromTheBestSource) {
  // TIOCGWINSZ counts xterm's border in.
  const WindowSize xtermWindow{.columns = 80, .rows = 25, .pixels = {.width = 724, .height = 479}};
  // A default window counts as 80x25 cells: in "text area", 720 / 80 and 500 / 25 give 9x20
  // although no window size is set.
  struct Case {
    const char* name;
    std::string_view replies;
    WindowSize window;
    PixelSize cell;
  };
  // The cell reply wins over window pixels. Otherwise a pixel area is divided by the cell count
  // and rounded down: 724 / 80 gives 9 and 479 / 25 gives 19, so the border does not enlarge the
  // cell. The size replies name the height first. One impossible side discards the whole size, as
  // with the 99999 by 9 cell in the last case, and 65535 / 80 = 819 is too wide for a cell.
  const Case cases[] = {
      {.name = "cell reply",
       .replies = kKittyReplies,
       .window = {.pixels = {.width = 1000, .height = 1000}},
       .cell = {.width = 9, .height = 20}},
      {.name = "window pixels, rounded down",
       .replies = kXtermReplies,
       .window = xtermWindow,
       .cell = {.width = 9, .height = 19}},
      {.name = "text area",
       .replies = "\x1b[4;500;720t\x1b[?1;2c",
       .window = {},
       .cell = {.width = 9, .height = 20}},
      {.name = "sixel geometry",
       .replies = "\x1b[?2;0;480;325S\x1b[?1;2c",
       .window = {},
       .cell = {.width = 6, .height = 13}},
      {.name = "nothing", .replies = kTmuxReplies, .window = {}, .cell = {}},
      // A size no cell has is not told: the next source counts.
      {.name = "a cell no font has",
       .replies = "\x1b[6;99999;99999t\x1b[4;500;720t\x1b[?1;2c",
       .window = {},
       .cell = {.width = 9, .height = 20}},
      {.name = "window pixels beyond any cell",
       .replies = kTmuxReplies,
       .window = {.pixels = {.width = 65535, .height = 65535}},
       .cell = {}},
      {.name = "every size beyond",
       .replies = "\x1b[6;99999;9t\x1b[4;99999;99999t\x1b[?2;0;99999;99999S\x1b[?1;2c",
       .window = {},
       .cell = {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The replies pass through the parser, so the test fixes only the outcome, not whether an
    // impossible size is dropped in parsing or in choosing.
    EXPECT_EQ(ChooseCellSize(ParseProbeReplies(c.replies).capabilities, c.window), c.cell);
  }
}

TEST(Probe, FeaturesFromRepliesEnvironmentAndOption) {
  using G = GraphicsProtocol;
  // The cell size is given on its own instead of being derived from the replies, so a case can
  // pair sixel replies with an unknown cell.
  struct Case {
    const char* name;
    std::string_view replies;
    GraphicsChoice choice;
    TerminalEnvironment environment;
    PixelSize cell;
    TerminalFeatures features;
  };
  // Software blinking can follow from the replies or from the environment: kitty's replies turn it
  // on even under this plain TERM, while the alacritty case has only its TERM to tell it by.
  const TerminalEnvironment plain{.tmux = false, .term = "xterm-256color", .termProgram = ""};
  const TerminalEnvironment inTmux{.tmux = true, .term = "tmux-256color", .termProgram = "tmux"};
  // Auto takes sixel only outside tmux and with a known cell size, and otherwise falls back to
  // blocks. A forced protocol is taken as given, even with no answer at all or inside tmux. The
  // choice affects the graphics field alone: forcing blocks in kitty keeps its keyboard, colour
  // and synchronized output features.
  const Case cases[] = {
      {.name = "xterm vt340",
       .replies = kXtermVt340Replies,
       .choice = GraphicsChoice::Auto,
       .environment = plain,
       .cell = {.width = 9, .height = 19},
       .features = {.graphics = G::Sixel, .directColour = true, .cursorStyle = 2}},
      {.name = "sixel, cell size unknown",
       .replies = kXtermVt340Replies,
       .choice = GraphicsChoice::Auto,
       .environment = plain,
       .cell = {},
       .features = {.graphics = G::Blocks, .directColour = true, .cursorStyle = 2}},
      {.name = "xterm",
       .replies = kXtermReplies,
       .choice = GraphicsChoice::Auto,
       .environment = plain,
       .cell = {.width = 9, .height = 19},
       .features = {.graphics = G::Blocks, .directColour = true, .cursorStyle = 2}},
      {.name = "kitty",
       .replies = kKittyReplies,
       .choice = GraphicsChoice::Auto,
       .environment = {.tmux = false, .term = "xterm-kitty", .termProgram = ""},
       .cell = {.width = 9, .height = 20},
       .features = {.graphics = G::Kitty,
                    .synchronizedOutput = true,
                    .directColour = true,
                    .kittyKeyboard = true,
                    .softwareBlink = true,
                    .cursorStyle = 1}},
      {.name = "tmux",
       .replies = kTmuxReplies,
       .choice = GraphicsChoice::Auto,
       .environment = inTmux,
       .cell = {},
       .features = {.graphics = G::Blocks}},
      {.name = "sixel terminal under tmux",
       .replies = kXtermVt340Replies,
       .choice = GraphicsChoice::Auto,
       .environment = inTmux,
       .cell = {.width = 9, .height = 19},
       .features = {.graphics = G::Blocks, .directColour = true, .cursorStyle = 2}},
      {.name = "no answer",
       .replies = "",
       .choice = GraphicsChoice::Auto,
       .environment = plain,
       .cell = {},
       .features = {.graphics = G::Blocks}},
      {.name = "alacritty",
       .replies = "\x1b[?6c",
       .choice = GraphicsChoice::Auto,
       .environment = {.tmux = false, .term = "alacritty", .termProgram = ""},
       .cell = {},
       .features = {.graphics = G::Blocks, .softwareBlink = true}},
      {.name = "forced sixel",
       .replies = "",
       .choice = GraphicsChoice::Sixel,
       .environment = plain,
       .cell = {},
       .features = {.graphics = G::Sixel}},
      {.name = "forced kitty in tmux",
       .replies = kTmuxReplies,
       .choice = GraphicsChoice::Kitty,
       .environment = inTmux,
       .cell = {},
       .features = {.graphics = G::Kitty}},
      {.name = "forced blocks in kitty",
       .replies = kKittyReplies,
       .choice = GraphicsChoice::Blocks,
       .environment = plain,
       .cell = {.width = 9, .height = 20},
       .features = {.graphics = G::Blocks,
                    .synchronizedOutput = true,
                    .directColour = true,
                    .kittyKeyboard = true,
                    .softwareBlink = true,
                    .cursorStyle = 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TerminalCapabilities capabilities = ParseProbeReplies(c.replies).capabilities;
    // Features a row leaves out must come back at their defaults, since the whole struct is
    // compared.
    EXPECT_EQ(ChooseFeatures(capabilities, c.choice, c.environment, c.cell), c.features);
  }
  EXPECT_EQ(ParseGraphicsChoice("sixel"), GraphicsChoice::Sixel);
  EXPECT_EQ(ParseGraphicsChoice("auto"), GraphicsChoice::Auto);
  // Option names are case-sensitive, and an unknown one gives no value instead of quietly becoming
  // Auto.
  EXPECT_EQ(ParseGraphicsChoice("Sixel"), std::nullopt);
}

// The probe asks only what decides something: no graphics query where the
// protocol is decided already (tmux shows it as the pane's title), no pixel
// sizes where the graph is drawn in half blocks.
TEST(Probe, AsksOnlyWhatItUses) {
  struct Case {
    GraphicsChoice choice;
    bool tmux;
    ProbeQuestions questions;
  };
  // Inside tmux, Auto is already settled on blocks and needs neither question. Sixel forced inside
  // tmux still needs the pixel sizes, because an image will be drawn there.
  const Case cases[] = {
      {.choice = GraphicsChoice::Auto,
       .tmux = false,
       .questions = {.graphics = true, .pixelSizes = true}},
      {.choice = GraphicsChoice::Auto,
       .tmux = true,
       .questions = {.graphics = false, .pixelSizes = false}},
      {.choice = GraphicsChoice::Blocks,
       .tmux = false,
       .questions = {.graphics = false, .pixelSizes = false}},
      {.choice = GraphicsChoice::Kitty,
       .tmux = false,
       .questions = {.graphics = false, .pixelSizes = true}},
      {.choice = GraphicsChoice::Sixel,
       .tmux = true,
       .questions = {.graphics = false, .pixelSizes = true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QuestionsFor(c.choice, {.tmux = c.tmux, .term = "xterm", .termProgram = ""}),
              c.questions)
        << static_cast<int>(c.choice) << " " << c.tmux;
  }
  // Default questions ask for everything, so the graphics query and the cell size request, ESC [
  // 16t, must both appear.
  const std::string all = ProbeQuery({});
  const std::string least = ProbeQuery({.graphics = false, .pixelSizes = false});
  EXPECT_NE(all.find("\x1b_G"), std::string::npos);
  EXPECT_NE(all.find("\x1b[16t"), std::string::npos);
  // The order matters around the colour test: the pen is set, then read back, then reset, so the
  // test colour does not leak into later output.
  EXPECT_EQ(
      least,
      "\x1b[>0q\x1b[?u\x1b[?2026$p\x1bP$q q\x1b\\\x1b[38;2;1;2;3m\x1bP$qm\x1b\\\x1b[0m\x1b[c");
  // DA1 goes last because terminals answer in order and practically all of them answer it. Its
  // reply therefore shows that nothing more is coming, even where earlier questions were ignored.
  EXPECT_TRUE(all.ends_with("\x1b[c"));
}

}  // namespace
}  // namespace polyreg

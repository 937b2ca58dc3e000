#include "frontends/terminal/probe.h"

#include <gtest/gtest.h>

#include <string>

#include "frontends/terminal/terminal_features.h"
#include "support/probe_fixtures.h"

namespace polyreg {
namespace {

using namespace testing;

TerminalCapabilities Capabilities(std::string_view replies) {
  const ProbeReplies parsed = ParseProbeReplies(replies);
  EXPECT_TRUE(parsed.complete);
  EXPECT_EQ(parsed.keys, "");
  return parsed.capabilities;
}

TEST(Probe, RepliesOfRealTerminals) {
  TerminalCapabilities xterm;
  xterm.answered = true;
  xterm.sixel = true;
  xterm.cell = {9, 19};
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
  kitty.cell = {9, 20};
  kitty.textArea = {720, 500};
  kitty.cursorStyle = 1;
  kitty.version = "kitty(0.26.5)";
  EXPECT_EQ(Capabilities(kKittyReplies), kitty);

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
  const Case cases[] = {
      {"none", "", false, ""},
      {"typed before", "1,2\r" + kitty, true, "1,2\r"},
      {"typed between", "\x1bP>|kitty(0.26.5)\x1b\\\x1b[1;5D\x1b_Gi=31;OK\x1b\\x\x1b[?62;c", true,
       "\x1b[1;5Dx"},
      {"typed after", kitty + "ab\x1b", true, "ab\x1b"},
      {"reply cut short", "7\x1b[?62", false, "7\x1b[?62"},
      {"no DA1 yet", "\x1b[?2026;2$y\x1b", false, "\x1b"},
      {"an error, not OK", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;c", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProbeReplies replies = ParseProbeReplies(c.input);
    EXPECT_EQ(replies.complete, c.complete);
    EXPECT_EQ(replies.keys, c.keys);
    EXPECT_FALSE(replies.capabilities.kittyGraphics && c.input.find("OK") == std::string::npos);
  }
  // A terminal that keeps only 256 colours, or none, reports another pen.
  EXPECT_FALSE(ParseProbeReplies("\x1bP1$r0;38:5:16m\x1b\\").capabilities.directColour);
  EXPECT_FALSE(ParseProbeReplies("\x1bP1$r0m\x1b\\").capabilities.directColour);
  EXPECT_TRUE(ParseProbeReplies("\x1bP1$r0;38;2;1;2;3m\x1b\\").capabilities.directColour);
  EXPECT_TRUE(ParseProbeReplies("\x1b[?2026;2$y").capabilities.synchronizedOutput);
  EXPECT_FALSE(ParseProbeReplies("\x1b[?2026;0$y").capabilities.synchronizedOutput);
  EXPECT_FALSE(ParseProbeReplies("\x1b[?2026;4$y").capabilities.synchronizedOutput);
}

TEST(Probe, CellSizeFromTheBestSource) {
  const WindowSize xtermWindow{80, 25, {724, 479}};  // TIOCGWINSZ counts xterm's border in
  struct Case {
    const char* name;
    std::string_view replies;
    WindowSize window;
    PixelSize cell;
  };
  const Case cases[] = {
      {"cell reply", kKittyReplies, {80, 25, {1000, 1000}}, {9, 20}},
      {"window pixels, rounded down", kXtermReplies, xtermWindow, {9, 19}},
      {"text area", "\x1b[4;500;720t\x1b[?1;2c", {80, 25, {}}, {9, 20}},
      {"sixel geometry", "\x1b[?2;0;480;325S\x1b[?1;2c", {80, 25, {}}, {6, 13}},
      {"nothing", kTmuxReplies, {80, 25, {}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChooseCellSize(ParseProbeReplies(c.replies).capabilities, c.window), c.cell);
  }
}

TEST(Probe, FeaturesFromRepliesEnvironmentAndOption) {
  using G = GraphicsProtocol;
  struct Case {
    const char* name;
    std::string_view replies;
    GraphicsChoice choice;
    TerminalEnvironment environment;
    PixelSize cell;
    TerminalFeatures features;  // graphics, sync, 24-bit, kitty keyboard, blink, cursor
  };
  const TerminalEnvironment plain{false, "xterm-256color", ""};
  const TerminalEnvironment inTmux{true, "tmux-256color", "tmux"};
  const Case cases[] = {
      {"xterm vt340",
       kXtermVt340Replies,
       GraphicsChoice::Auto,
       plain,
       {9, 19},
       {G::Sixel, false, true, false, false, 2}},
      {"sixel, cell size unknown",
       kXtermVt340Replies,
       GraphicsChoice::Auto,
       plain,
       {},
       {G::Blocks, false, true, false, false, 2}},
      {"xterm",
       kXtermReplies,
       GraphicsChoice::Auto,
       plain,
       {9, 19},
       {G::Blocks, false, true, false, false, 2}},
      {"kitty",
       kKittyReplies,
       GraphicsChoice::Auto,
       {false, "xterm-kitty", ""},
       {9, 20},
       {G::Kitty, true, true, true, true, 1}},
      {"tmux",
       kTmuxReplies,
       GraphicsChoice::Auto,
       inTmux,
       {},
       {G::Blocks, false, false, false, false, 0}},
      {"sixel terminal under tmux",
       kXtermVt340Replies,
       GraphicsChoice::Auto,
       inTmux,
       {9, 19},
       {G::Blocks, false, true, false, false, 2}},
      {"no answer",
       "",
       GraphicsChoice::Auto,
       plain,
       {},
       {G::Blocks, false, false, false, false, 0}},
      {"alacritty",
       "\x1b[?6c",
       GraphicsChoice::Auto,
       {false, "alacritty", ""},
       {},
       {G::Blocks, false, false, false, true, 0}},
      {"forced sixel",
       "",
       GraphicsChoice::Sixel,
       plain,
       {},
       {G::Sixel, false, false, false, false, 0}},
      {"forced kitty in tmux",
       kTmuxReplies,
       GraphicsChoice::Kitty,
       inTmux,
       {},
       {G::Kitty, false, false, false, false, 0}},
      {"forced blocks in kitty",
       kKittyReplies,
       GraphicsChoice::Blocks,
       plain,
       {9, 20},
       {G::Blocks, true, true, true, true, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TerminalCapabilities capabilities = ParseProbeReplies(c.replies).capabilities;
    EXPECT_EQ(ChooseFeatures(capabilities, c.choice, c.environment, c.cell), c.features);
  }
  EXPECT_EQ(ParseGraphicsChoice("sixel"), GraphicsChoice::Sixel);
  EXPECT_EQ(ParseGraphicsChoice("auto"), GraphicsChoice::Auto);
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
  const Case cases[] = {
      {GraphicsChoice::Auto, false, {.graphics = true, .pixelSizes = true}},
      {GraphicsChoice::Auto, true, {.graphics = false, .pixelSizes = false}},
      {GraphicsChoice::Blocks, false, {.graphics = false, .pixelSizes = false}},
      {GraphicsChoice::Kitty, false, {.graphics = false, .pixelSizes = true}},
      {GraphicsChoice::Sixel, true, {.graphics = false, .pixelSizes = true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QuestionsFor(c.choice, {c.tmux, "xterm", ""}), c.questions)
        << static_cast<int>(c.choice) << " " << c.tmux;
  }
  const std::string all = ProbeQuery({});
  const std::string least = ProbeQuery({.graphics = false, .pixelSizes = false});
  EXPECT_NE(all.find("\x1b_G"), std::string::npos);
  EXPECT_NE(all.find("\x1b[16t"), std::string::npos);
  EXPECT_EQ(
      least,
      "\x1b[>0q\x1b[?u\x1b[?2026$p\x1bP$q q\x1b\\\x1b[38;2;1;2;3m\x1bP$qm\x1b\\\x1b[0m\x1b[c");
  EXPECT_TRUE(all.ends_with("\x1b[c"));
}

}  // namespace
}  // namespace polyreg

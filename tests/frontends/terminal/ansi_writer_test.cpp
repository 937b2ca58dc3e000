#include "frontends/terminal/ansi_writer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "console/text_screen.h"
#include "support/screen_fixtures.h"
#include "support/test_machine.h"
#include "support/vterm_screen.h"
#include "workflow/routines.h"
#include "workflow/workflow_state.h"

namespace polyreg {

static const char* DepthName(ColourDepth depth) {
  return depth == ColourDepth::TrueColour ? "TrueColour" : "Ansi16";
}

// The depth by name in the test list.
[[maybe_unused]] static void PrintTo(ColourDepth depth, std::ostream* out) {
  *out << DepthName(depth);
}

namespace {

using testing::TestMachine;
using testing::VtermScreen;

class AnsiWriterDepth : public ::testing::TestWithParam<ColourDepth> {};

// The title screen, as a terminal shows it, equals the display cell by cell.
TEST_P(AnsiWriterDepth, TitleScreenReadsBack) {
  TestMachine pc;
  WorkflowState state;
  ShowTitle(pc.services, state);
  AnsiWriter writer(GetParam());
  VtermScreen terminal;
  terminal.Write(writer.Frame(pc.machine.display));
  EXPECT_EQ(terminal.Rows(1, 5), testing::kTitleRows);
  EXPECT_EQ(terminal.Rows(1, 25), pc.Rows(1, 25));
  EXPECT_EQ(terminal.Cursor(), "cursor hidden\n");
}

// Every character code shows as its glyph (control codes included, none acted
// on) and every colour pair, with and without blink, comes out right; after
// Invalidate() a disturbed terminal is repainted in full.
TEST_P(AnsiWriterDepth, EveryGlyphAndColour) {
  VirtualDisplay display;
  for (int i = 0; i < 256; ++i) {
    WriteCell(display, i / 80, i % 80, static_cast<std::uint8_t>(i), 0x1E);
  }
  for (int attribute = 0; attribute < 256; ++attribute) {
    WriteCell(display, 4 + attribute / 16, 5 * (attribute % 16), 'A',
              static_cast<std::uint8_t>(attribute));
  }
  AnsiWriter writer(GetParam());
  VtermScreen terminal;
  terminal.Write(writer.Frame(display));
  EXPECT_EQ(terminal.Rows(1, 25), DumpRows(display, 1, 25));

  terminal.Write("\x1b[1;1H\x1b[31;42mgarbage\x1b[5;5H\x1b[K");
  writer.Invalidate();
  terminal.Write(writer.Frame(display));
  EXPECT_EQ(terminal.Rows(1, 25), DumpRows(display, 1, 25));
}

INSTANTIATE_TEST_SUITE_P(Depths, AnsiWriterDepth,
                         ::testing::Values(ColourDepth::TrueColour, ColourDepth::Ansi16),
                         [](const auto& test) { return std::string(DepthName(test.param)); });

TEST(AnsiWriter, ColourEncodings) {
  VirtualDisplay display;
  WriteCell(display, 0, 0, 'x', 0x16);  // brown on blue
  WriteCell(display, 0, 1, 'y', 0xCE);  // blinking yellow on red
  const std::string ansi = "\x1b[0m\x1b[H\x1b[2J\x1b[0;33;44mx\x1b[93;41;5my";
  EXPECT_EQ(AnsiWriter(ColourDepth::Ansi16).Frame(display).substr(0, ansi.size()), ansi);
  const std::string exact =
      "\x1b[0m\x1b[H\x1b[2J\x1b[0;38;2;170;85;0;48;2;0;0;170mx"
      "\x1b[38;2;255;255;85;48;2;170;0;0;5my";
  EXPECT_EQ(AnsiWriter(ColourDepth::TrueColour).Frame(display).substr(0, exact.size()), exact);
}

// Only what changed is sent: the cursor moves only on jumps, the pen only
// changes when the colours do.
TEST(AnsiWriter, SendsOnlyChanges) {
  TestMachine pc;
  WorkflowState state;
  ShowTitle(pc.services, state);
  VirtualDisplay& display = pc.machine.display;
  AnsiWriter writer(ColourDepth::TrueColour);
  VtermScreen terminal;
  terminal.Write(writer.Frame(display));
  EXPECT_EQ(writer.Frame(display), "");

  PutChar(pc.services, 'A');  // row 6, column 1, white on blue like the rest
  EXPECT_EQ(writer.Frame(display), "\x1b[6HA");
  PutChar(pc.services, 'B');
  PutChar(pc.services, 'C');
  EXPECT_EQ(writer.Frame(display), "BC");

  // Two changes three cells apart on a row: the gap is rewritten, not jumped.
  WriteCell(display, 9, 10, '1', 0x1F);
  WriteCell(display, 9, 14, '2', 0x1F);
  EXPECT_EQ(writer.Frame(display), "\x1b[10;11H1   2");
  // Further apart, or in another colour: a forward move.
  WriteCell(display, 9, 10, '3', 0x1F);
  WriteCell(display, 9, 30, '4', 0x1F);
  WriteCell(display, 9, 31, '5', 0x1E);
  EXPECT_EQ(writer.Frame(display), "\x1b[10;11H3\x1b[19C4\x1b[38;2;255;255;85m5");
  terminal.Write("\x1b[6HABC\x1b[10;11H1   2\x1b[10;11H3\x1b[19C4\x1b[38;2;255;255;85m5");
  EXPECT_EQ(terminal.Rows(1, 25), DumpRows(display, 1, 25));
}

TEST(AnsiWriter, CursorShapesAndVisibility) {
  VirtualDisplay display;
  AnsiWriter writer(ColourDepth::TrueColour);
  VtermScreen terminal;
  display.cursor = {11, 31, true, CursorShape::Underline};
  terminal.Write(writer.Frame(display));
  EXPECT_EQ(terminal.Cursor(), "cursor 12,32 visible underline\n");
  EXPECT_TRUE(terminal.cursorBlinks());

  display.cursor.shape = CursorShape::LowerHalf;
  display.cursor.column = 32;
  const std::string move = writer.Frame(display);
  EXPECT_EQ(move, "\x1b[1 q ");  // the blank is rewritten: shorter than a move
  terminal.Write(move);
  EXPECT_EQ(terminal.Cursor(), "cursor 12,33 visible lower-half\n");

  display.cursor.visible = false;
  terminal.Write(writer.Frame(display));
  EXPECT_EQ(terminal.Cursor(), "cursor hidden\n");
  EXPECT_EQ(writer.Frame(display), "");
}

// The graphics mode shows its 40 text columns in the palette colours on the
// background colour; the right half of the terminal stays black.
TEST(AnsiWriter, GraphicsModeText) {
  VirtualDisplay display;
  SelectDisplayMode(display, DisplayMode::Graphics, 40);
  display.palette = {1, 11, 13, 15};
  WriteCell(display, 19, 0, 'Y', 3);
  WriteCell(display, 19, 1, '?', 2);
  AnsiWriter writer(ColourDepth::Ansi16);
  VtermScreen terminal;
  terminal.Write(writer.Frame(display));
  EXPECT_EQ(terminal.Rows(20, 20), "20|Y?\n  |1F*1 1D*1 11*38 00*40\n");
}

}  // namespace
}  // namespace polyreg

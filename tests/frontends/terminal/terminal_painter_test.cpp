// What the terminal gets for whole screens of a session, in each of the graph
// screen's three forms, decoded back: sixel through sixel2png, kitty graphics
// through a model terminal, half blocks through libvterm.
#include "frontends/terminal/terminal_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontends/terminal/sixel_presenter.h"
#include "harness/headless_pc.h"
#include "support/picture_checks.h"
#include "support/screen_fixtures.h"
#include "support/vterm_screen.h"

namespace polyreg {
namespace {

using harness::GraphFrames;
using harness::RecordGraphFrames;
using harness::RowText;
using testing::DecodeSixel;
using testing::KittyModel;
using testing::PictureRgb;
using testing::SixelCanvas;
using testing::SixelImages;
using testing::VtermScreen;
using testing::WrongPixels;

using testing::kGraphPrompt;

class PainterSession : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    frames_ = new GraphFrames(RecordGraphFrames());
  }
  static void TearDownTestSuite() {
    delete frames_;
  }
  const GraphFrames& frames() const {
    return *frames_;
  }

 private:
  static GraphFrames* frames_;
};

GraphFrames* PainterSession::frames_ = nullptr;

TEST_F(PainterSession, RecordsTheScreensItNeeds) {
  EXPECT_EQ(RowText(frames().graph, 19), kGraphPrompt);
  EXPECT_EQ(RowText(frames().askX, 22), "X =  ?");
  EXPECT_EQ(RowText(frames().typed, 22), "X =  ? 2");
  EXPECT_EQ(RowText(frames().answered, 19), "Y (  2.5 ) =   2.4375");
  EXPECT_EQ(RowText(frames().answered, 21), kGraphPrompt);
  EXPECT_EQ(frames().title.mode, DisplayMode::Text);
}

// xterm's 9x19 cells on 80x25: 612x456 on 68x24 cells, the terminal cleared
// in the graph's black first. The Y dialogue sends only strips of text rows 19
// on (cell rows 18 on); the title clears the picture.
TEST_F(PainterSession, SixelGraphAndItsStrips) {
  TerminalPainter painter({ColourDepth::TrueColour, GraphicsProtocol::Sixel, false, false});
  const TerminalGeometry geometry{80, 25, {9, 19}};
  SixelCanvas terminal{19};
  const std::string first = painter.Frame(frames().graph, geometry);
  EXPECT_NE(first.find("\x1b[0;48;2;0;0;0m\x1b[2J\x1b[0m\x1b[H\x1bP"), std::string::npos)
      << first.substr(0, 60);
  ASSERT_EQ(SixelImages(first).size(), 1u);
  terminal.Apply(first, "graph");
  EXPECT_EQ(terminal.canvas.width, 612);
  EXPECT_EQ(WrongPixels(terminal.canvas, frames().graph, 612, 456), 0);

  for (const VirtualDisplay* frame : {&frames().askX, &frames().typed, &frames().answered}) {
    const std::string bytes = painter.Frame(*frame, geometry);
    for (const testing::PlacedSixel& strip : SixelImages(bytes)) {
      EXPECT_GE(strip.row, 18) << "the plot is sent again";
    }
    terminal.Apply(bytes, "dialogue");
    EXPECT_EQ(WrongPixels(terminal.canvas, *frame, 612, 456), 0);
  }
  EXPECT_EQ(painter.Frame(frames().answered, geometry), "");

  VtermScreen text;
  const std::string title = painter.Frame(frames().title, geometry);
  EXPECT_NE(title.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(title.find("\x1bP"), std::string::npos);
  text.Write(title);
  EXPECT_TRUE(text.Shows("POLYNOMIAL REGRESSION"));
}

// kitty's 9x20 cells: the picture scaled by the terminal onto 74x25 cells,
// edited in place for the Y dialogue, deleted for the title; every frame in
// synchronized output.
TEST_F(PainterSession, KittyGraphEditedInPlace) {
  TerminalPainter painter({ColourDepth::TrueColour, GraphicsProtocol::Kitty, true, false});
  const TerminalGeometry geometry{80, 25, {9, 20}};
  KittyModel terminal;
  const std::string first = painter.Frame(frames().graph, geometry);
  EXPECT_TRUE(first.starts_with("\x1b[?2026h\x1b[0m\x1b[?25l\x1b[H\x1b[2J\x1b[H\x1b_G"));
  EXPECT_TRUE(first.ends_with("\x1b[?2026l"));
  terminal.Apply(first);
  ASSERT_TRUE(terminal.placed);
  EXPECT_EQ(terminal.columns, 74);
  EXPECT_EQ(terminal.rows, 25);
  EXPECT_EQ(terminal.rgb, PictureRgb(frames().graph));

  for (const VirtualDisplay* frame : {&frames().askX, &frames().typed, &frames().answered}) {
    const std::string bytes = painter.Frame(*frame, geometry);
    EXPECT_LT(bytes.size(), 1500u);
    terminal.Apply(bytes);
    EXPECT_EQ(terminal.rgb, PictureRgb(*frame));
  }
  EXPECT_EQ(terminal.transmissions, 1);
  EXPECT_GE(terminal.edits, 3);
  EXPECT_GE(*std::min_element(terminal.editTops.begin(), terminal.editTops.end()), 152)
      << "the plot is sent again";

  const std::string title = painter.Frame(frames().title, geometry);
  EXPECT_TRUE(title.starts_with("\x1b[?2026h\x1b_Ga=d,d=I,i=7031,q=2\x1b\\\x1b[0m\x1b[H\x1b[2J"));
  terminal.Apply(title);
  EXPECT_EQ(terminal.deletions, 1);
  VtermScreen text;
  text.Write(title);
  EXPECT_TRUE(text.Shows("POLYNOMIAL REGRESSION"));
}

// The half-block graph on 80x25 read back through libvterm: rings, curve and
// axes where the picture has them, the prompt as text; the Y dialogue sends
// only its text rows.
TEST_F(PainterSession, HalfBlockGraphReadsBack) {
  TerminalPainter painter({ColourDepth::TrueColour, GraphicsProtocol::Blocks, false, false});
  const TerminalGeometry geometry{80, 25, {}};
  VtermScreen terminal;
  terminal.Write(painter.Frame(frames().graph, geometry));
  const testing::HalfBlockCheck check = testing::CheckHalfBlocks(terminal, frames().graph);
  EXPECT_EQ(check.wrong, 0);
  EXPECT_GT(check.rings, 8);
  EXPECT_GT(check.curve, 80);
  EXPECT_EQ(terminal.Text(20), kGraphPrompt);
  EXPECT_EQ(terminal.Cursor(), "cursor hidden\n");

  for (const VirtualDisplay* frame : {&frames().askX, &frames().typed, &frames().answered}) {
    const std::string bytes = painter.Frame(*frame, geometry);
    EXPECT_LT(bytes.size(), 700u);
    for (std::size_t at = bytes.find("\x1b["); at != std::string::npos;
         at = bytes.find("\x1b[", at + 1)) {
      const std::size_t end = bytes.find_first_not_of("0123456789;", at + 2);
      if (bytes[end] == 'H') {
        EXPECT_GE(std::atoi(bytes.c_str() + at + 2), 20) << "a move into the plot";
      }
    }
    terminal.Write(bytes);
  }
  EXPECT_EQ(terminal.Text(20), "Y (  2.5 ) =   2.4375");
  EXPECT_EQ(terminal.Text(22), kGraphPrompt);

  const std::string title = painter.Frame(frames().title, geometry);
  terminal.Write(title);
  EXPECT_TRUE(terminal.Shows("POLYNOMIAL REGRESSION"));
}

// The graph screen's cursor is the whole cell for overwrite and its lower
// half for insert, so the terminal's is the block and the underline there (a
// block reads back as "lower-half"); the text screen's are the other way round.
TEST_F(PainterSession, CursorShapeOnEachScreen) {
  const TerminalGeometry geometry{80, 25, {}};
  const struct {
    DisplayMode mode;
    CursorShape shape;
    const char* shown;
  } cases[] = {
      {DisplayMode::Graphics, CursorShape::Underline, "lower-half"},
      {DisplayMode::Graphics, CursorShape::LowerHalf, "underline"},
      {DisplayMode::Text, CursorShape::Underline, "underline"},
      {DisplayMode::Text, CursorShape::LowerHalf, "lower-half"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode == DisplayMode::Text ? "text " : "graphics ") + c.shown);
    VirtualDisplay display = c.mode == DisplayMode::Text ? frames().title : frames().askX;
    display.cursor.visible = true;
    display.cursor.shape = c.shape;
    TerminalPainter painter({ColourDepth::TrueColour, GraphicsProtocol::Blocks, false, false});
    VtermScreen terminal;
    terminal.Write(painter.Frame(display, geometry));
    EXPECT_NE(terminal.Cursor().find(std::string(" visible ") + c.shown + "\n"), std::string::npos)
        << terminal.Cursor();
  }
}

TEST_F(PainterSession, TypedCharacterUnderTheGraph) {
  TerminalPainter painter({ColourDepth::TrueColour, GraphicsProtocol::Blocks, false, false});
  const TerminalGeometry geometry{80, 25, {}};
  painter.Frame(frames().askX, geometry);
  VtermScreen terminal;
  const std::string typed = painter.Frame(frames().typed, geometry);
  EXPECT_LT(typed.size(), 40u) << typed;
}

// Where the terminal ignores SGR 5 the program blinks: the blinking cell is
// drawn steady, then in its background colour, and only it is sent again.
TEST(TerminalPainter, SoftwareBlink) {
  VirtualDisplay display;
  WriteCell(display, 2, 3, 'B', 0x9E);  // blinking yellow on blue
  WriteCell(display, 2, 4, 'n', 0x1E);
  TerminalPainter painter({ColourDepth::TrueColour, GraphicsProtocol::Blocks, false, true});
  const TerminalGeometry geometry;
  EXPECT_TRUE(painter.Blinking(display));
  VtermScreen terminal;
  const std::string first = painter.Frame(display, geometry);
  EXPECT_EQ(first.find(";5m"), std::string::npos);
  terminal.Write(first);
  EXPECT_EQ(terminal.Rows(3, 3, 6), "03|   Bn\n  |07*3 1E*2 07*1\n");
  painter.SetBlinkOn(false);
  const std::string off = painter.Frame(display, geometry);
  EXPECT_LT(off.size(), 40u);
  terminal.Write(off);
  EXPECT_EQ(terminal.Rows(3, 3, 6), "03|   Bn\n  |07*3 11*1 1E*1 07*1\n");
  painter.SetBlinkOn(true);
  terminal.Write(painter.Frame(display, geometry));
  EXPECT_EQ(terminal.Rows(3, 3, 6), "03|   Bn\n  |07*3 1E*2 07*1\n");

  WriteCell(display, 2, 3, 'B', 0x1E);
  EXPECT_FALSE(painter.Blinking(display));
  TerminalPainter terminalBlink({ColourDepth::TrueColour, GraphicsProtocol::Blocks, false, false});
  EXPECT_FALSE(terminalBlink.Blinking(display));
}

// The largest 4:3 rectangle of whole cells above the last row, every source
// pixel as wide and as high as the others or one pixel more.
TEST(TerminalPainter, SixelScalingFillsTheScreenAboveTheLastRow) {
  struct Case {
    TerminalGeometry geometry;
    int width, height;
  };
  const Case cases[] = {
      {{80, 25, {9, 19}}, 612, 456},   // xterm at 11 points: 68x24 cells
      {{80, 24, {9, 19}}, 585, 437},   // 80x24: 23 rows
      {{120, 40, {9, 19}}, 990, 741},  // 110x39 cells
      {{80, 25, {6, 13}}, 414, 312},   // xterm's default font: 69x24 cells
      {{100, 40, {6, 13}}, 600, 455},  // taller than 4:3: all columns, 35 rows
      {{80, 25, {}}, 320, 200},        // cell size unknown
      {{80, 25, {3, 6}}, 192, 144},    // smaller than the picture
      // No picture larger than 4096 pixels either way, whatever the terminal.
      {{9999, 9999, {9, 19}}, 4095, 3078},
      {{65535, 65535, {512, 512}}, 4096, 3072},
      {{65535, 65535, {99999, 99999}}, 320, 200},  // a cell no font has
  };
  for (const Case& c : cases) {
    const SixelScaling scaling = SixelScalingFor(c.geometry);
    SCOPED_TRACE(std::to_string(c.geometry.columns) + "x" + std::to_string(c.geometry.rows));
    EXPECT_EQ(scaling.width, c.width);
    EXPECT_EQ(scaling.height, c.height);
    if (!SaneCell(c.geometry.cell).Known()) {
      continue;
    }
    EXPECT_LE(scaling.height, (c.geometry.rows - 1) * c.geometry.cell.height);
    EXPECT_NEAR(scaling.width * 3.0 / (scaling.height * 4.0), 1.0, 0.05);
    for (const auto* table : {&scaling.sourceColumn, &scaling.sourceRow}) {
      std::vector<int> counts(table == &scaling.sourceRow ? kPixelHeight : kPixelWidth);
      for (const std::uint16_t source : *table) {
        ++counts[source];
      }
      const auto [fewest, most] = std::minmax_element(counts.begin(), counts.end());
      EXPECT_LE(*most - *fewest, 1);
    }
  }
}

}  // namespace
}  // namespace polyreg

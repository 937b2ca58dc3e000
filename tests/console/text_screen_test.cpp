/*
 * Pins down how the text console places output and keeps its state: print zones and wrapping,
 * scrolling and clearing, colours, and what a mode or width switch resets. The tests call the
 * services on a fresh TestMachine and then check the console's cursor, viewport and attributes,
 * which count rows and columns from 1, or a dump of display rows. A dump gives the row number and
 * its text without trailing blanks, then runs of attribute*count, so 07*80 is a full row of grey
 * on black.
 */
#include "console/text_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "console/print.h"
#include "services/screen.h"
#include "support/test_machine.h"

namespace polyreg {
namespace {

using enum PrintSeparator;
using testing::TestMachine;

// The column (1-based) where `text` starts on a row, or 0.
int ColumnOf(const TestMachine& tm, int row, const std::string& text) {
  // The row is collected at the display's current width, blanks included, so an index into `line`
  // is a cell's column. The display counts from 0 and the result from 1, which leaves 0 free for
  // "not found".
  std::string line;
  for (int column = 0; column < tm.machine.display.columns; ++column) {
    line.push_back(static_cast<char>(CellAt(tm.machine.display, row - 1, column).code));
  }
  const auto at = line.find(text);
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

int CursorColumn(const TestMachine& tm) {
  return tm.services.console.cursorColumn;
}

// Print zones are 14 columns wide and start at 1, 15, 29 and so on; a comma moves to the next one.
// A number is followed by a blank, and a positive one also has a blank in front.
TEST(PrintItem, ZonesAndNumbers) {
  TestMachine tm;
  Services& sv = tm.services;
  PrintItem(sv, "", Comma);
  PrintItem(sv, "Coef. #", Comma);
  PrintItem(sv, "       Value", LineEnd);
  PrintItem(sv, "", Comma);
  PrintItem(sv, "  ", Semicolon);
  PrintItem(sv, std::int16_t{3}, Comma);
  PrintItem(sv, 1.5, LineEnd);
  PrintItem(sv, "", Comma);
  PrintItem(sv, "Data Point", Semicolon);
  PrintItem(sv, std::int16_t{12}, Semicolon);
  PrintItem(sv, "=  ", Semicolon);
  EXPECT_EQ(tm.Rows(1, 3),
            "01|              Coef. #              Value\n"
            "  |07*80\n"
            "02|                 3           1.5\n"
            "  |07*80\n"
            "03|              Data Point 12 =\n"
            "  |07*80\n");
  EXPECT_EQ(ColumnOf(tm, 1, "       Value"), 29);
  // The third row starts at 15; "Data Point" adds 10, " 12 " adds 4 and "=  " adds 3, which gives
  // 32. The dump leaves out the last two blanks.
  EXPECT_EQ(CursorColumn(tm), 32);
}

TEST(PrintItem, CommaNearTheEndOfTheRow) {
  TestMachine tm;
  Services& sv = tm.services;
  PrintItem(sv, std::string(55, 'a'), Comma);  // cursor at 56: one blank to 57
  EXPECT_EQ(sv.console.cursorRow, 1);
  EXPECT_EQ(CursorColumn(tm), 57);
  // A zone at 71 would have only 10 of its 14 columns in an 80-column row, so the zone at 57 is
  // the last.
  PrintItem(sv, "", Comma);  // at 57 the comma ends the line
  EXPECT_EQ(sv.console.cursorRow, 2);
  EXPECT_EQ(CursorColumn(tm), 1);
  PrintItem(sv, "", Comma);  // at column 1 it skips to the next zone
  EXPECT_EQ(CursorColumn(tm), 15);
}

TEST(PrintItem, ItemFillingTheRowExactly) {
  TestMachine tm;
  Services& sv = tm.services;
  // 70 and 10 characters fill the row. The cursor then rests at 81, one past the last column, and
  // the line break waits for the next output.
  PrintItem(sv, std::string(70, '.'), Semicolon);
  PrintItem(sv, "0123456789", Semicolon);
  EXPECT_EQ(sv.console.cursorRow, 1);
  EXPECT_EQ(CursorColumn(tm), 81);
  PrintItem(sv, "", LineEnd);  // a single line break, no empty row
  PrintItem(sv, "next", LineEnd);
  EXPECT_EQ(ColumnOf(tm, 2, "next"), 1);

  PrintItem(sv, std::string(80, '-'), Semicolon);
  PrintItem(sv, "x", Semicolon);  // a non-empty item starts on the next row
  EXPECT_EQ(ColumnOf(tm, 4, "x"), 1);
}

TEST(PrintItem, LongItemsWrap) {
  TestMachine tm;
  Services& sv = tm.services;
  PrintItem(sv, std::string(100, 'L'), LineEnd);
  EXPECT_EQ(tm.Rows(1, 2), "01|" + std::string(80, 'L') + "\n  |07*80\n02|" + std::string(20, 'L') +
                               "\n  |07*80\n");
  PrintItem(sv, "abcd", Semicolon);  // cursor at column 5
  // An item too long for the rest of the row starts on a new one instead of being split at column
  // 5. It wraps only because it is longer than a whole row: 80 characters on row 4, 20 on row 5.
  PrintItem(sv, std::string(100, 'M'), LineEnd);
  EXPECT_EQ(ColumnOf(tm, 3, "abcd"), 1);
  EXPECT_EQ(ColumnOf(tm, 3, "M"), 0);
  EXPECT_EQ(ColumnOf(tm, 4, std::string(80, 'M')), 1);
  EXPECT_EQ(ColumnOf(tm, 5, std::string(20, 'M')), 1);
}

TEST(TextScreen, ScrollingStaysInsideTheViewport) {
  TestMachine tm;
  Services& sv = tm.services;
  for (int row = 1; row <= 25; ++row) {
    // Column 1 gets a letter per row, A to Y, so K on row 11 and O on row 15 show later that the
    // rows around the viewport did not move.
    WriteCell(tm.machine.display, row - 1, 0, static_cast<std::uint8_t>('A' + row - 1), 7);
  }
  SetTextViewport(sv, 20, 20);
  SetTextViewport(sv, 12, 14);
  EXPECT_EQ(sv.console.cursorRow, 12);
  EXPECT_EQ(CursorColumn(tm), 1);
  // "three" lands on row 14 and its line break scrolls "one" out; "four" follows on row 14 and
  // pushes "two" out. That leaves "three" on 12, "four" on 13 and row 14 blank.
  for (const char* line : {"one", "two", "three", "four"}) {
    PrintItem(sv, line, LineEnd);
  }
  EXPECT_EQ(tm.Rows(11, 15),
            "11|K\n  |07*80\n"
            "12|three\n  |07*80\n"
            "13|four\n  |07*80\n"
            "14|\n  |07*80\n"
            "15|O\n  |07*80\n");
  EXPECT_EQ(sv.console.cursorRow, 14);
}

TEST(TextScreen, NewLineFromTheLastRowScrollsTheViewport) {
  TestMachine tm;
  Services& sv = tm.services;
  SetTextViewport(sv, 1, 3);
  PrintItem(sv, "top", LineEnd);
  // The cursor is forced below the viewport; the line break still scrolls rows 1 to 3 and brings
  // the cursor back to row 3.
  sv.console.cursorRow = 25;
  NewLine(sv);
  EXPECT_EQ(sv.console.cursorRow, 3);
  EXPECT_EQ(tm.Rows(1, 1), "01|\n  |07*80\n");
}

TEST(TextScreen, ClearScreenKeepsRowsAboveTheViewport) {
  TestMachine tm;
  Services& sv = tm.services;
  for (int row = 0; row < 25; ++row) {
    WriteCell(tm.machine.display, row, 5, 'x', 7);
  }
  SetTextColor(sv, 15, 1);
  SetTextViewport(sv, 6, 24);
  ClearScreen(sv);
  EXPECT_EQ(tm.Rows(5, 6), "05|     x\n  |07*80\n06|\n  |1F*80\n");
  // Clearing runs on to the last screen row, although the viewport ends at 24.
  EXPECT_EQ(tm.Rows(25, 25), "25|\n  |1F*80\n");
  EXPECT_EQ(sv.console.cursorRow, 6);
  EXPECT_EQ(CursorColumn(tm), 1);
}

// The attribute is the foreground's low four bits, plus 16 times the background's low three, plus
// 0x80 for a foreground of 16 or more. For 30 on 9 that is 0x0E + 0x10 + 0x80 = 0x9E.
TEST(TextScreen, ColoursAndAttributes) {
  struct Case {
    int foreground, background, attribute;
  };
  for (const Case c :
       {Case{15, 1, 0x1F}, Case{7, 0, 0x07}, Case{16 + 14, 9, 0x80 + 0x1E}, Case{31, 15, 0xFF}}) {
    TestMachine tm;
    SetTextColor(tm.services, c.foreground, c.background);
    EXPECT_EQ(tm.services.console.textAttribute, c.attribute)
        << c.foreground << "," << c.background;
    EXPECT_EQ(tm.services.console.fillAttribute, c.attribute);
  }
  TestMachine tm;
  // A colour left out keeps its current value: the foreground stays 7, so background 4 gives 0x47.
  SetTextColor(tm.services, std::nullopt, 4);
  EXPECT_EQ(tm.services.console.textAttribute, 0x47);
}

TEST(TextScreen, ModeSwitches) {
  TestMachine tm;
  Services& sv = tm.services;
  PrintItem(sv, "kept", LineEnd);
  SetScreenMode(sv, 0);  // already text: nothing happens
  SetTextWidth(sv, 80);
  EXPECT_EQ(ColumnOf(tm, 1, "kept"), 1);
  EXPECT_EQ(sv.console.cursorRow, 2);

  // Colours and viewport are moved off their defaults first, so that the checks below show the
  // mode switch resetting them.
  SetTextColor(sv, 15, 1);
  SetTextViewport(sv, 20, 23);
  SetScreenMode(sv, 1);
  // A reference, not a copy: the later checks through `c` see the state after each further switch.
  const ConsoleState& c = sv.console;
  EXPECT_EQ(tm.machine.display.mode, DisplayMode::Graphics);
  EXPECT_EQ(c.columns, 40);
  EXPECT_EQ(c.textAttribute, 3);
  EXPECT_EQ(c.fillAttribute, 0);
  EXPECT_EQ(c.viewportTop, 1);
  EXPECT_EQ(c.viewportBottom, 24);
  EXPECT_EQ(c.cursorRow, 1);

  SetTextViewport(sv, 20, 23);
  SetScreenMode(sv, 0);  // back to text at 40 columns, grey on black, cleared
  EXPECT_EQ(tm.machine.display.mode, DisplayMode::Text);
  EXPECT_EQ(c.columns, 40);
  EXPECT_EQ(c.textAttribute, 7);
  EXPECT_EQ(c.foregroundColour, 7);
  EXPECT_EQ(c.backgroundColour, 0);
  EXPECT_EQ(c.viewportTop, 1);
  EXPECT_EQ(c.viewportBottom, 24);
  EXPECT_EQ(ColumnOf(tm, 1, "kept"), 0);

  SetTextColor(sv, 15, 1);
  SetTextWidth(sv, 80);  // the width switch keeps the colours
  EXPECT_EQ(c.columns, 80);
  EXPECT_EQ(c.textAttribute, 0x1F);
  EXPECT_EQ(tm.machine.display.columns, 80);
}

TEST(TextScreen, IllegalArguments) {
  struct Case {
    const char* name;
    void (*call)(Services&);
  };
  // The numeric limits are 1 to 25 for rows, 0 to 31 for the foreground and 0 to 15 for the
  // background; a viewport's top may not lie below its bottom, and at least one colour must be
  // given.
  const Case cases[] = {
      {"viewport 0,5", [](Services& sv) { SetTextViewport(sv, 0, 5); }},
      {"viewport 9,8", [](Services& sv) { SetTextViewport(sv, 9, 8); }},
      {"viewport 1,26", [](Services& sv) { SetTextViewport(sv, 1, 26); }},
      {"colour 32", [](Services& sv) { SetTextColor(sv, 32, 1); }},
      {"background 16", [](Services& sv) { SetTextColor(sv, 1, 16); }},
      {"no colour", [](Services& sv) { SetTextColor(sv, std::nullopt, std::nullopt); }},
      {"width 60", [](Services& sv) { SetTextWidth(sv, 60); }},
      {"width rows 43", [](Services& sv) { SetTextWidth(sv, 80, 43); }},
      {"mode 2", [](Services& sv) { SetScreenMode(sv, 2); }},
  };
  for (const Case& c : cases) {
    TestMachine tm({false, false});
    // A copy taken before the call, to show that a refused argument leaves the viewport and the
    // attribute as they were.
    const ConsoleState before = tm.services.console;
    EXPECT_EQ(tm.Run([&] { c.call(tm.services); }), 0) << c.name;
    EXPECT_EQ(tm.Transcript(), "\nIllegal function call in module KESTORAN at address 0000:0000\n")
        << c.name;
    EXPECT_EQ(tm.services.console.viewportTop, before.viewportTop) << c.name;
    EXPECT_EQ(tm.services.console.textAttribute, before.textAttribute) << c.name;
  }
}

TEST(TextScreen, FunctionKeyLineSurvivesClearing) {
  TestMachine tm;
  Services& sv = tm.services;
  SetTextColor(sv, 15, 1);
  SetFunctionKeyLine(sv, true);
  // Row 25 lies within what a clear wipes, yet the key line is there afterwards, in the new
  // colours.
  ClearScreen(sv);
  EXPECT_EQ(tm.Rows(25, 25),
            "25|1       2       3       4       5       6       7       8       9"
            "       10\n  |1F*80\n");
  // Each key takes 8 columns, so 40 columns have room for five instead of ten. The digits carry
  // attribute 3 and the blanks between them the fill attribute 0.
  SetScreenMode(sv, 1);
  EXPECT_EQ(tm.Rows(25, 25),
            "25|1       2       3       4       5\n  |03*1 00*7 03*1 00*7 03*1 "
            "00*7 03*1 00*7 03*1 00*7\n");
  SetFunctionKeyLine(sv, false);
  EXPECT_EQ(tm.Rows(25, 25), "25|\n  |00*40\n");
}

TEST(TextScreen, BeepRingsTheFrontendAndTheTranscript) {
  TestMachine tm;
  Beep(tm.services);
  EXPECT_EQ(tm.frontend.bellCount(), 1);
  // The bell is recorded as its control character, with no line break around it.
  EXPECT_EQ(tm.Transcript(), "\a");
}

}  // namespace
}  // namespace polyreg

/*
 * Runs InputStatement on a test machine and checks the variables it fills, the screen rows and the
 * transcript. Each test queues its keys before Run, since the statement reads them while it
 * executes. Run's result tells a completed statement (no value) from one ended by Ctrl+C (0).
 */
#include "keyboard/line_input.h"

#include <gtest/gtest.h>

#include "console/print.h"
#include "console/text_screen.h"
#include "support/test_machine.h"

namespace polyreg {
namespace {

using testing::TestMachine;

constexpr InputDescriptor kPoint{3, 0, {InputTargetType::Double, InputTargetType::Double}};

// A rejected line: an empty row, the conversion error's message if any, "Redo
// from start", and a row with only "? " where the same targets are read again.
TEST(InputStatement, AsksAgainUntilTheLineIsGood) {
  TestMachine pc;
  SetTextViewport(pc.services, 1, 10);
  PrintItem(pc.services, "Point =  ", PrintSeparator::Semicolon);
  pc.frontend.Type("abc\r");
  // 1E999 is beyond the range of a double, so this line adds "Overflow"; "abc" is rejected without
  // a message of its own.
  pc.frontend.Type("1E999,2\r");
  pc.frontend.Type("3,4\r");
  double x = -7;
  double y = -7;
  EXPECT_EQ(pc.Run([&] { InputStatement(pc.services, "", kPoint, {&x, &y}); }), std::nullopt);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 4);
  EXPECT_EQ(pc.Rows(1, 9),
            "01|Point =  ? abc\n  |07*80\n"
            "02|\n  |07*80\n"
            "03|Redo from start\n  |07*80\n"
            "04|? 1E999,2\n  |07*80\n"
            "05|\n  |07*80\n"
            "06|Overflow\n  |07*80\n"
            "07|Redo from start\n  |07*80\n"
            "08|? 3,4\n  |07*80\n"
            "09|\n  |07*80\n");
  EXPECT_EQ(pc.Cursor(), "cursor 9,1 hidden underline\n");
  EXPECT_EQ(pc.Transcript(),
            "Point =  ? abc\n\nRedo from start\n? 1E999,2\n\nOverflow\nRedo from start\n? 3,4\n");
}

TEST(InputStatement, AssignsNothingFromARejectedLine) {
  TestMachine pc({false, false});
  pc.frontend.Type("5\r");
  pc.frontend.Type("1,2\x03");
  // Neither typed line contains -7, so any assignment would show: the first line has one value for
  // two targets, and the second is broken off before Enter.
  double x = -7;
  double y = -7;
  EXPECT_EQ(pc.Run([&] { InputStatement(pc.services, "", kPoint, {&x, &y}); }), 0);
  EXPECT_EQ(x, -7);
  EXPECT_EQ(y, -7);
  EXPECT_EQ(pc.Transcript(), "? 5\n\nRedo from start\n? 1,2*Break*");
}

TEST(InputStatement, GivesEachTargetItsTypeAndHonoursTheFlags) {
  TestMachine pc;
  pc.frontend.Type("7,2.5,0.1\r");
  std::int16_t order = 0;
  float single = 0;
  double dbl = 0;
  const InputDescriptor descriptor{
      4,
      kNoQuestionMark | kNoLineEnd,
      {InputTargetType::Integer, InputTargetType::Single, InputTargetType::Double}};
  pc.Run([&] { InputStatement(pc.services, "X=", descriptor, {&order, &single, &dbl}); });
  EXPECT_EQ(order, 7);
  EXPECT_EQ(single, 2.5f);
  // Exact equality holds only if the text was converted straight to double; 0.1 rounded through a
  // float would differ.
  EXPECT_EQ(dbl, 0.1);
  EXPECT_EQ(pc.Rows(1, 1), "01|X=7,2.5,0.1\n  |07*80\n");
  // The prompt takes 2 columns and the typed text 9, so the next free column, counted from 1, is
  // 12.
  EXPECT_EQ(pc.services.console.cursorColumn, 12);  // no line end: where Enter was pressed
}

}  // namespace
}  // namespace polyreg

#include <gtest/gtest.h>

#include <string>

#include "console/print.h"
#include "console/text_screen.h"
#include "services/screen.h"
#include "support/screen_fixtures.h"
#include "support/test_machine.h"
#include "workflow/routines.h"

namespace polyreg {
namespace {

using testing::TestMachine;

// The title on rows 1 to 5, and row 6 blank and blue where the next screen begins.
const std::string kTitleScreen = std::string(testing::kTitleRows) + "06|\n  |1F*80\n";

TEST(ShowTitle, FromTheStart) {
  TestMachine tm;
  WorkflowState state;
  ShowTitle(tm.services, state);
  EXPECT_EQ(tm.Rows(1, 6), kTitleScreen);
  EXPECT_EQ(tm.Rows(25, 25), "25|\n  |1F*80\n");
  EXPECT_EQ(tm.Cursor(), "cursor 6,1 hidden underline\n");
  const ConsoleState& console = tm.services.console;
  EXPECT_EQ(console.columns, 80);
  EXPECT_EQ(console.textAttribute, 0x1F);
  EXPECT_EQ(console.viewportTop, 1);
  EXPECT_EQ(console.viewportBottom, 24);
}

// After the graph (graphics mode, viewport rows 20 to 23) the title screen is
// the same as at the start.
TEST(ShowTitle, FromTheGraphScreen) {
  TestMachine tm;
  WorkflowState state;
  SetScreenMode(tm.services, 1);
  SetTextViewport(tm.services, 20, 23);
  PrintItem(tm.services, "old", PrintSeparator::LineEnd);
  ShowTitle(tm.services, state);
  EXPECT_EQ(tm.machine.display.mode, DisplayMode::Text);
  EXPECT_EQ(tm.Rows(1, 6), kTitleScreen);
  EXPECT_EQ(tm.Rows(20, 20), "20|\n  |1F*80\n");
  EXPECT_EQ(tm.services.console.viewportBottom, 24);
}

TEST(ShowTitle, Transcript) {
  TestMachine tm({false, false});
  WorkflowState state;
  ShowTitle(tm.services, state);
  EXPECT_EQ(tm.Transcript(),
            "\n              ***   POLYNOMIAL REGRESSION   ***\n\n"
            "                      by Tarquellomvine\n\n");
}

}  // namespace
}  // namespace polyreg

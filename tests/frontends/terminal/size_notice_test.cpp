/*
 * Shows the notice for a too small terminal in an emulator and reads back its wrapped lines and
 * hidden cursor.
 */
#include "frontends/terminal/size_notice.h"

#include <gtest/gtest.h>

#include "support/vterm_screen.h"

namespace polyreg {
namespace {

using testing::VtermScreen;

TEST(SizeNotice, WrapsToTheTerminal) {
  VtermScreen terminal(10, 30);
  // Columns come first here, but rows first in the emulator above.
  terminal.Write(SizeNoticeScreen(30, 10));
  EXPECT_EQ(terminal.Rows(1, 4, 30), R"(01|The terminal is 30x10; polyreg
  |--*30
02|needs at least 80x24. Please
  |--*30
03|make it larger.
  |--*30
04|
  |--*30
)");
  EXPECT_EQ(terminal.Cursor(), "cursor hidden\n");
}

}  // namespace
}  // namespace polyreg

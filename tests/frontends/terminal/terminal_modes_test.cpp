#include "frontends/terminal/terminal_modes.h"

#include <gtest/gtest.h>

#include "platform/terminal_restore.h"
#include "support/terminal_modes_check.h"

namespace polyreg {
namespace {

using testing::ModesLeftChanged;

// Whatever the probe decided, the undo string takes back everything the setup
// (and the pictures) changed: also after a suspend and resume.
TEST(TerminalModes, UndoTakesBackEverySetup) {
  using G = GraphicsProtocol;
  const TerminalFeatures cases[] = {
      {G::Blocks, false, false, false, false, 0},
      {G::Sixel, false, true, false, false, 2},
      {G::Kitty, true, true, true, true, 1},
  };
  for (const TerminalFeatures& features : cases) {
    const std::string setup = FullSetup(features);
    const std::string picture = features.graphics == G::Kitty ? "\x1b_Ga=p,i=7031,q=2\x1b\\" : "";
    EXPECT_NE(ModesLeftChanged(setup + picture), "");
    const std::string undo = UndoString(features);
    // A frame cut short by a signal.
    EXPECT_EQ(
        ModesLeftChanged(setup + "\x1b[?2026h" + picture + std::string(kEndCutSequence) + undo),
        "");
    EXPECT_EQ(ModesLeftChanged(setup + undo + setup + picture + undo), "");
    EXPECT_TRUE(undo.ends_with("\x1b[?1049l"));
    EXPECT_NE(undo.find("\x1b[" + std::to_string(features.cursorStyle) + " q"), std::string::npos);
  }
  EXPECT_EQ(ModesLeftChanged(FullSetup(cases[2])), "?1036h ?1049h ?2004h ?25l ?7l kitty-keyboard ");
  EXPECT_EQ(ModesLeftChanged(FullSetup(cases[0])),
            "?1036h ?1049h ?2004h ?25l ?7l modifyOtherKeys ");
}

}  // namespace
}  // namespace polyreg

/*
 * Puts together the setup and undo strings; the undo must get the same features as the keyboard
 * setup, to match it.
 */
#include "frontends/terminal/terminal_modes.h"

#include "frontends/terminal/kitty_presenter.h"
#include "frontends/terminal/kitty_writer.h"

namespace polyreg {

std::string KeyboardSetup(const TerminalFeatures& features) {
  return std::string(features.kittyKeyboard ? "\x1b[>1u" : "\x1b[>4;2m") + "\x1b[?2004h";
}

std::string FullSetup(const TerminalFeatures& features) {
  return std::string(kScreenSetup) + KeyboardSetup(features);
}

std::string UndoString(const TerminalFeatures& features) {
  std::string undo;
  if (features.graphics == GraphicsProtocol::Kitty) {
    undo += KittyDelete(kKittyImageId);
  }
  undo += "\x1b[0m\x1b[?25h\x1b[" + std::to_string(features.cursorStyle) + " q";
  undo += "\x1b[?7h\x1b[?2004l";
  // This must precede the switch of screens: the kitty protocol keeps a separate keyboard stack
  // for each screen.
  undo += features.kittyKeyboard ? "\x1b[<u" : "\x1b[>4m";
  undo += "\x1b[?1036r\x1b[?1049l";
  return undo;
}

}  // namespace polyreg

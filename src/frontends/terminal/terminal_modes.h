// The strings that put the terminal into polyreg's modes and take it out
// again. The undo string is written on every way out (and on a suspend), so it
// resets whatever any setup string may have set.
#pragma once

#include <string>
#include <string_view>

#include "frontends/terminal/terminal_features.h"

namespace polyreg {

// Before the probe: the alternate screen; autowrap off, so that the
// bottom-right cell can be written without scrolling; the cursor hidden;
// Alt+key sent as ESC key rather than with the eighth bit set (the old setting
// saved first, where the terminal can save it).
inline constexpr std::string_view kScreenSetup =
    "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[?1036s\x1b[?1036h";

// After the probe: the kitty keyboard protocol (flag 1: Ctrl+Enter,
// Ctrl+Backspace, Esc and Pause told apart) where the terminal has it,
// xterm's modifyOtherKeys 2 otherwise; bracketed paste.
std::string KeyboardSetup(const TerminalFeatures& features);

// The whole setup, after a suspend.
std::string FullSetup(const TerminalFeatures& features);

// The picture deleted (kitty), the default pen, a visible cursor of the shape found at the start,
// autowrap, bracketed paste off, the keyboard protocol popped or reset, the Alt setting restored,
// and the normal screen with its cursor.
std::string UndoString(const TerminalFeatures& features);

}  // namespace polyreg

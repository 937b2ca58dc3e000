// What terminals answered to the start-up probe, captured by hand (xterm 379
// started with -ti vt340 and allowWindowOps, kitty 0.26.5 under Xvfb, tmux
// 3.3a, libvterm 0.1.4), for the probe's tests and for fake terminals.
#pragma once

#include <string_view>

namespace polyreg::testing {

inline constexpr std::string_view kXtermVt340Replies =
    "\x1bP>|XTerm(379)\x1b\\"
    "\x1b[?2026;0$y"
    "\x1b[?1;0;1024S"
    "\x1b[?2;0;720;475S"
    "\x1b[6;19;9t"
    "\x1b[4;475;720t"
    "\x1bP1$r2 q\x1b\\"
    "\x1bP1$r0;38:2::1:2:3m\x1b\\"
    "\x1b[?63;1;2;4;6;9;15;16;22;28c";

// xterm as it starts by default: no sixel, no window reports.
inline constexpr std::string_view kXtermReplies =
    "\x1bP>|XTerm(379)\x1b\\"
    "\x1b[?2026;0$y"
    "\x1b[?1;3S\x1b[?2;3S"
    "\x1bP1$r2 q\x1b\\"
    "\x1bP1$r0;38:2::1:2:3m\x1b\\"
    "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";

inline constexpr std::string_view kKittyReplies =
    "\x1bP>|kitty(0.26.5)\x1b\\"
    "\x1b_Gi=31;OK\x1b\\"
    "\x1b[?0u"
    "\x1b[?2026;2$y"
    "\x1b[6;20;9t"
    "\x1b[4;500;720t"
    "\x1bP1$r1 q\x1b\\"
    "\x1bP1$r38:2:1:2:3m\x1b\\"
    "\x1b[?62;c";

inline constexpr std::string_view kTmuxReplies =
    "\x1bP>|tmux 3.3a\x1b\\"
    "\x1b[?1;2c";

inline constexpr std::string_view kLibvtermReplies =
    "\x1b[?2026;0$y"
    "\x1bP1$r1 q\x1b\\"
    "\x1bP1$r38:2:1:2:3m\x1b\\"
    "\x1b[?1;2c";

}  // namespace polyreg::testing

// The start-up question to the terminal: one burst of queries, ended by a
// primary device attributes request (DA1), which every terminal answers and
// answers last. What the replies say decides the picture protocol, the
// keyboard protocol, synchronized output and the cell size.
//
// The replies arrive on the input like keys. ParseProbeReplies takes them out
// of what was read and hands back the rest, typed while the probe ran, for the
// key decoder: a reply never becomes a key and a key is never lost.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "frontends/terminal/terminal_geometry.h"

namespace polyreg {

// Which questions the probe asks beyond those it always asks.
struct ProbeQuestions {
  // The kitty graphics query (an APC, which tmux takes for the pane's title).
  bool graphics = true;
  // The sizes in pixels (of a cell, of the text area, of the largest sixel
  // image), which a picture protocol scales to.
  bool pixelSizes = true;

  friend bool operator==(const ProbeQuestions&, const ProbeQuestions&) = default;
};

// The query, in this order: the terminal's name and version (XTVERSION), a
// kitty graphics query for a 1x1 image that is never stored, the kitty
// keyboard flags, the synchronized-output mode (DECRQM 2026), the sixel colour
// registers and geometry (XTSMGRAPHICS), the cell and text-area sizes in
// pixels, the cursor shape (DECRQSS DECSCUSR), a 24-bit pen set and asked back
// (DECRQSS SGR; the pen is reset at once), and DA1 last.
std::string ProbeQuery(ProbeQuestions questions);

struct TerminalCapabilities {
  bool answered = false;            // the DA1 reply came
  bool sixel = false;               // attribute 4 in the DA1 reply
  bool kittyGraphics = false;       // the graphics query was answered OK
  bool kittyKeyboard = false;       // the keyboard flags were reported
  bool synchronizedOutput = false;  // mode 2026 is set (1) or reset (2)
  bool directColour = false;        // the 24-bit pen came back as set
  PixelSize cell;                   // CSI 6 ; height ; width t
  PixelSize textArea;               // CSI 4 ; height ; width t
  PixelSize sixelGeometry;          // the largest sixel image
  int colourRegisters = 0;
  int cursorStyle = -1;  // the DECSCUSR number in force, -1 if not told
  std::string version;   // e.g. "XTerm(379)", "tmux 3.3a"

  friend bool operator==(const TerminalCapabilities&, const TerminalCapabilities&) = default;
};

struct ProbeReplies {
  TerminalCapabilities capabilities;
  // The DA1 reply is among them: nothing more will come.
  bool complete = false;
  // Everything that is no reply, in order: the bytes of keys typed meanwhile.
  std::string keys;
};

// Reads the replies out of everything the terminal has sent so far.
ProbeReplies ParseProbeReplies(std::string_view input);

// How long to wait for the DA1 reply: 300 ms, or 1.5 s over SSH (SSH_TTY or
// SSH_CONNECTION set), where a round trip can take that long.
std::chrono::milliseconds ProbeTimeLimit();

// Sends `query` to outputFd and reads inputFd (in raw mode) until the DA1
// reply comes or `limit` passes.
ProbeReplies ProbeTerminal(int inputFd, int outputFd, std::string_view query,
                           std::chrono::milliseconds limit);

}  // namespace polyreg

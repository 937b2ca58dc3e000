// What the frontend uses of the terminal, decided from the probe's replies,
// the environment and the --graphics option.
//
// The graph screen (--graphics=auto):
//   - inside tmux (TMUX set): half blocks, since tmux 3.3 passes no sixel and
//     keeps no track of images passed through to the outer terminal;
//   - the kitty graphics protocol where the graphics query was answered OK;
//   - sixel where DA1 lists attribute 4 and the cell size in pixels is known
//     (it places the strips that are re-sent);
//   - half blocks otherwise (also when the terminal answered nothing).
// --graphics=kitty|sixel|blocks takes that protocol whatever the probe says.
//
// Blink: the terminal's own (SGR 5), except where it is known to ignore it
// (kitty, Alacritty, iTerm2): there the program blinks the cells itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "frontends/terminal/probe.h"
#include "frontends/terminal/terminal_geometry.h"

namespace polyreg {

enum class GraphicsChoice : std::uint8_t { Auto, Kitty, Sixel, Blocks };
enum class GraphicsProtocol : std::uint8_t { Kitty, Sixel, Blocks };

// "auto", "kitty", "sixel" or "blocks"; none for anything else.
std::optional<GraphicsChoice> ParseGraphicsChoice(std::string_view name);

struct TerminalEnvironment {
  bool tmux = false;        // TMUX is set
  std::string term;         // TERM
  std::string termProgram;  // TERM_PROGRAM
};

TerminalEnvironment ReadTerminalEnvironment();

// The terminal's size as TIOCGWINSZ gives it; pixels 0x0 where it has none.
struct WindowSize {
  int columns = 80;
  int rows = 25;
  PixelSize pixels;
};

// The cell size in pixels, from the first that is known: the cell-size reply,
// the window's pixels divided by its cells (rounded down: xterm counts its
// border in), the text-area reply, the sixel geometry, each only if it is a
// size a cell has (SaneCell). 0x0 if none is.
PixelSize ChooseCellSize(const TerminalCapabilities& capabilities, const WindowSize& window);

struct TerminalFeatures {
  GraphicsProtocol graphics = GraphicsProtocol::Blocks;
  bool synchronizedOutput = false;
  // 24-bit colours work, whatever COLORTERM says (xterm removes it).
  bool directColour = false;
  bool kittyKeyboard = false;
  bool softwareBlink = false;
  // The cursor shape (DECSCUSR number) to restore at the end; 0 is the
  // terminal's default.
  int cursorStyle = 0;

  friend bool operator==(const TerminalFeatures&, const TerminalFeatures&) = default;
};

TerminalFeatures ChooseFeatures(const TerminalCapabilities& capabilities, GraphicsChoice choice,
                                const TerminalEnvironment& environment, PixelSize cell);

// What the probe needs to ask: the graphics query only where the probe decides
// the protocol (--graphics=auto, outside tmux), the pixel sizes only where the
// graph may be a picture.
ProbeQuestions QuestionsFor(GraphicsChoice choice, const TerminalEnvironment& environment);

}  // namespace polyreg

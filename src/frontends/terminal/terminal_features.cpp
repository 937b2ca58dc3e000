/*
 * Decides how to drive the terminal from three sources: the user's graphics choice, the
 * environment variables and the probe's replies. The probe's questions depend only on the first
 * two, so they can be settled before anything is sent. The replies then give a cell size together
 * with the window, and that size feeds the final choice of features, since automatic sixel depends
 * on it.
 */
#include "frontends/terminal/terminal_features.h"

#include <cstdlib>

namespace polyreg {
namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable reads as empty, because a string can't be built from a null pointer.
  return value != nullptr ? value : "";
}

PixelSize PerCell(PixelSize area, int columns, int rows) {
  if (!area.Known() || columns <= 0 || rows <= 0) {
    return {};
  }
  // Division rounds down, so leftover pixels are dropped: 1290 pixels over 80 columns give 16.
  return {area.width / columns, area.height / rows};
}

GraphicsProtocol ChooseGraphics(const TerminalCapabilities& capabilities, GraphicsChoice choice,
                                const TerminalEnvironment& environment, PixelSize cell) {
  // An explicit choice wins outright, even if the terminal reported no support for it.
  switch (choice) {
    case GraphicsChoice::Kitty:
      return GraphicsProtocol::Kitty;
    case GraphicsChoice::Sixel:
      return GraphicsProtocol::Sixel;
    case GraphicsChoice::Blocks:
      return GraphicsProtocol::Blocks;
    case GraphicsChoice::Auto:
      break;
  }
  // Tested before the capabilities, so under tmux their graphics replies can't change the
  // automatic choice.
  if (environment.tmux) {
    return GraphicsProtocol::Blocks;
  }
  if (capabilities.kittyGraphics) {
    return GraphicsProtocol::Kitty;
  }
  // Sixel needs a known cell size here; without one the automatic choice falls to blocks.
  if (capabilities.sixel && cell.Known()) {
    return GraphicsProtocol::Sixel;
  }
  return GraphicsProtocol::Blocks;
}

// Terminals that show SGR 5 as steady text.
bool IgnoresBlink(const TerminalCapabilities& capabilities,
                  const TerminalEnvironment& environment) {
  return capabilities.kittyGraphics || capabilities.version.starts_with("kitty") ||
         environment.term == "xterm-kitty" || environment.term.starts_with("alacritty") ||
         environment.termProgram == "iTerm.app";
}

}  // namespace

std::optional<GraphicsChoice> ParseGraphicsChoice(std::string_view name) {
  if (name == "auto") {
    return GraphicsChoice::Auto;
  }
  if (name == "kitty") {
    return GraphicsChoice::Kitty;
  }
  if (name == "sixel") {
    return GraphicsChoice::Sixel;
  }
  if (name == "blocks") {
    return GraphicsChoice::Blocks;
  }
  return std::nullopt;
}

TerminalEnvironment ReadTerminalEnvironment() {
  return {std::getenv("TMUX") != nullptr, Variable("TERM"), Variable("TERM_PROGRAM")};
}

PixelSize ChooseCellSize(const TerminalCapabilities& capabilities, const WindowSize& window) {
  // In order of preference: the reported cell first, then sizes derived from an area, such as
  // 1280x768 pixels over 80x24 giving 16x32. A candidate that fails the sanity check is passed
  // over for the next.
  for (const PixelSize cell :
       {capabilities.cell, PerCell(window.pixels, window.columns, window.rows),
        PerCell(capabilities.textArea, window.columns, window.rows),
        PerCell(capabilities.sixelGeometry, window.columns, window.rows)}) {
    if (SaneCell(cell).Known()) {
      return cell;
    }
  }
  return {};
}

TerminalFeatures ChooseFeatures(const TerminalCapabilities& capabilities, GraphicsChoice choice,
                                const TerminalEnvironment& environment, PixelSize cell) {
  TerminalFeatures features;
  features.graphics = ChooseGraphics(capabilities, choice, environment, cell);
  features.synchronizedOutput = capabilities.synchronizedOutput;
  features.directColour = capabilities.directColour;
  features.kittyKeyboard = capabilities.kittyKeyboard;
  features.softwareBlink = IgnoresBlink(capabilities, environment);
  const int style = capabilities.cursorStyle;
  // Anything outside 0 to 6, including the -1 of a missing reply, becomes 0, the terminal's
  // default cursor.
  features.cursorStyle = style >= 0 && style <= 6 ? style : 0;
  return features;
}

ProbeQuestions QuestionsFor(GraphicsChoice choice, const TerminalEnvironment& environment) {
  // The graphics query matters only where its answer can change the outcome. A forced picture
  // protocol still needs the pixel sizes for scaling; blocks, or automatic under tmux, need
  // neither.
  const bool decides = choice == GraphicsChoice::Auto && !environment.tmux;
  const bool picture = choice == GraphicsChoice::Kitty || choice == GraphicsChoice::Sixel;
  return {.graphics = decides, .pixelSizes = decides || picture};
}

}  // namespace polyreg

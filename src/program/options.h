// The command line: what the program is asked to do before it starts.
#pragma once

#include <optional>
#include <string>

#include "frontends/terminal/terminal_features.h"
#include "plot/plot_input.h"

namespace polyreg {

struct Options {
  std::optional<std::string> screenshot{};  // --screenshot FILE.png
  std::optional<std::string> points{};      // --points FILE
  std::optional<std::string> report{};      // --report FILE.json
  std::optional<std::string> plot{};        // --plot FILE.svg|pdf|png
  std::optional<std::string> order{};       // --order N: the text typed at the first order prompt
  bool window = false;                      // --window
  GraphicsChoice graphics = GraphicsChoice::Auto;
  // --caption none|short|full: what the plot's caption holds.
  PlotCaption caption = PlotCaption::Full;
  // --xlabel, --ylabel, --title: the plot's axis titles (by default the points
  // file header's names of its columns) and its title.
  std::optional<std::string> xLabel{};
  std::optional<std::string> yLabel{};
  std::optional<std::string> title{};
};

// Either a run with its options, or an answer given at once (the help, the
// version, a refusal) with the exit status to end with.
struct CommandLine {
  Options options;
  std::optional<int> exitStatus;  // set: write the texts below and exit
  std::string standardOutput;
  std::string standardError;
};

// Parses the arguments (argv[0] is the program's name) by the usual
// conventions: short and long forms, "--name VALUE" and "--name=VALUE".
CommandLine ParseCommandLine(int argc, char* const* argv);

// The text of --help.
std::string UsageText();

}  // namespace polyreg

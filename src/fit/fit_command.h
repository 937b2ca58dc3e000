// `polyreg fit`: reads a data file, fits exactly, prints the result, and
// writes the report and the plot asked for. It never runs the screens.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "plot/plot_writer.h"

namespace polyreg {

// The plot renderer, loaded only for --plot (the program's plot module):
// nothing, with the reason in `problem`, when it cannot be loaded;
// `fontProblem` says what to tell the user when the plots' font is missing.
struct FitPlotter {
  PlotRenderer render;
  std::string fontProblem;
};
using PlotLoader = std::function<FitPlotter(std::string& problem)>;

// The whole command, given the arguments after the word `fit`; its exit
// status: 0 the fit made and every file written, 1 the fit impossible or a
// file not written, 2 a refused command line or data file.
int RunFitCommand(std::span<char* const> arguments, const PlotLoader& loadPlot);

}  // namespace polyreg

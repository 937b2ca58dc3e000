// The boundary of the fit module (polyreg-fit.so): the program loads it only
// for `polyreg fit`, so that the session starts without the batch command's
// code (its exact statistics and their templates are twice the size of the
// rest of the program, and every page of them mapped at start costs time).
#pragma once

#include <functional>
#include <string>

#include "plot/plot_writer.h"

namespace polyreg {

inline constexpr const char* kFitModuleFile = "polyreg-fit.so";
inline constexpr const char* kRunFitEntry = "PolyregRunFit";

// The plot renderer, loaded only for --plot (the program's plot module):
// nothing, with the reason in `problem`, when it cannot be loaded;
// `fontProblem` says what to tell the user when the plots' font is missing.
struct FitPlotter {
  PlotRenderer render;
  std::string fontProblem;
};
using PlotLoader = std::function<FitPlotter(std::string& problem)>;

// What the program gives the command: the plot's loader, and which standard
// streams it found closed (and gave /dev/null, so that no file takes their
// numbers).
struct FitHost {
  PlotLoader loadPlot;
  bool inputClosed = false;
  bool outputClosed = false;
};

// The whole command, given the `count` arguments after the word `fit`; its
// exit status (see fit_command.h).
using RunFitEntry = int (*)(int count, char* const* arguments, const FitHost* host);

}  // namespace polyreg

extern "C" int PolyregRunFit(int count, char* const* arguments, const polyreg::FitHost* host);

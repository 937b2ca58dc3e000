// The plot renderer, loaded from its module for --plot (see module_loader.h).
#pragma once

#include <string>

#include "plot/plot_writer.h"

namespace polyreg {

struct PlotModule {
  PlotRenderer render;      // empty when the module could not be loaded
  std::string fontProblem;  // what to say when the plots' font is missing
};

// Loads the module; no renderer, with what went wrong in `problem`, when it is
// missing or cannot be loaded (cairo is not installed). The module stays
// loaded for the rest of the run.
PlotModule LoadPlotModule(std::string& problem);

}  // namespace polyreg

// The program's plot module (polyreg-plot.so, cairo) for Fit.plot, loaded on
// the first plot only and only from where the package's own build or install
// puts it: beside the build tree's package folder (build/polyreg-plot.so), or
// the installed lib/polyreg/ beside lib/python3*/dist-packages/.
#pragma once

#include <string>

#include "plot/plot_module.h"

namespace polyreg::python {

// The renderer, or nothing with the reason in `problem`.
RenderPlotEntry LoadPlotRenderer(std::string& problem);

}  // namespace polyreg::python

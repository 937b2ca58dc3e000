// The boundary of the plot module (polyreg-plot.so): the program loads it only
// for --plot, so that nothing else starts with cairo and the libraries it pulls
// in (the X11 client libraries among them). It renders plots; the program
// writes them.
#pragma once

#include <string>

#include "plot/plot_format.h"
#include "plot/plot_input.h"

namespace polyreg {

inline constexpr const char* kPlotModuleFile = "polyreg-plot.so";
inline constexpr const char* kRenderPlotEntry = "PolyregRenderPlot";
inline constexpr const char* kPlotFontProblemEntry = "PolyregPlotFontProblem";

// The whole file of the plot into *bytes; false with the reason in *error when
// cairo fails.
using RenderPlotEntry = bool (*)(const PlotInput& input, PlotFormat format, std::string* bytes,
                                 std::string* error);
// What to tell the user when the plots' font is missing, into *problem; empty
// when it is there.
using PlotFontProblemEntry = void (*)(std::string* problem);

}  // namespace polyreg

extern "C" bool PolyregRenderPlot(const polyreg::PlotInput& input, polyreg::PlotFormat format,
                                  std::string* bytes, std::string* error);
extern "C" void PolyregPlotFontProblem(std::string* problem);

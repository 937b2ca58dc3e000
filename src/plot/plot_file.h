// A plot of one fit rendered as the whole of an SVG, PDF or PNG file.
#pragma once

#include <optional>
#include <string>

#include "plot/plot_format.h"
#include "plot/plot_input.h"

namespace polyreg {

// The whole file's bytes; nothing when cairo fails (then `error` says why).
std::optional<std::string> RenderPlot(const PlotInput& input, PlotFormat format,
                                      std::string& error);

}  // namespace polyreg

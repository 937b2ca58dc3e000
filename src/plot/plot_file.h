// A plot of one fit as an SVG, PDF or PNG file.
#pragma once

#include <optional>
#include <string>

#include "plot/plot_input.h"

namespace polyreg {

enum class PlotFormat { Svg, Pdf, Png };

// The format a file name's extension names (.svg, .pdf, .png, in any case).
std::optional<PlotFormat> PlotFormatOf(const std::string& path);

// The whole file's bytes; nothing when cairo fails (then `error` says why).
std::optional<std::string> RenderPlot(const PlotInput& input, PlotFormat format,
                                      std::string& error);

// Renders the plot and writes it as a whole new file (see WriteWholeFile).
// Returns nothing on success, else the reason.
std::optional<std::string> WritePlot(const std::string& path, PlotFormat format,
                                     const PlotInput& input);

}  // namespace polyreg

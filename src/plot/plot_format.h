// The file formats of a plot, told by the name's extension.
#pragma once

#include <optional>
#include <string>

namespace polyreg {

enum class PlotFormat { Svg, Pdf, Png };

// The format a file name's extension names (.svg, .pdf, .png, in any case).
std::optional<PlotFormat> PlotFormatOf(const std::string& path);

}  // namespace polyreg

/*
 * Tells a plot's format from what follows the last dot of a path, compared in lower case; an
 * unknown extension gives nothing.
 */
#include "plot/plot_format.h"

#include <algorithm>
#include <cctype>

namespace polyreg {

std::optional<PlotFormat> PlotFormatOf(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  // A slash after the last dot means that the dot belongs to a folder: "out.d/plot" has no
  // extension.
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) {
    return std::nullopt;
  }
  std::string extension = path.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == "svg") {
    return PlotFormat::Svg;
  }
  if (extension == "pdf") {
    return PlotFormat::Pdf;
  }
  if (extension == "png") {
    return PlotFormat::Png;
  }
  return std::nullopt;
}

}  // namespace polyreg

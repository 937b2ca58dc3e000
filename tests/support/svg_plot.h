// Reading back a plot written as SVG.
#pragma once

#include <string>

namespace polyreg::testing {

// The paths of an SVG document: how many are stroked in the markers' colour and
// how many are dashed.
struct SvgPaths {
  int markers = 0;
  int dashed = 0;
};

// Parses the document (a test failure if it is not well-formed XML or its page
// is not 16 by 12 cm) and counts its paths.
SvgPaths ReadSvgPlot(const std::string& document);

}  // namespace polyreg::testing

// The plot's typefaces: DejaVu Sans, upright and oblique, read straight from
// their files (quicker than a font search); when a file is not there, the
// file the system's font search (fontconfig) gives for the name, the nearest
// font installed.
#pragma once

#include <cairo.h>

#include <string>

namespace polyreg {

// The folder of the DejaVu files (Debian's fonts-dejavu-core), fixed at build
// time.
const char* DefaultPlotFontFolder();

class PlotFonts {
 public:
  explicit PlotFonts(const std::string& folder = DefaultPlotFontFolder());
  ~PlotFonts();
  PlotFonts(const PlotFonts&) = delete;
  PlotFonts& operator=(const PlotFonts&) = delete;

  cairo_font_face_t* Regular() const {
    return regular_;
  }
  cairo_font_face_t* Oblique() const {
    return oblique_;
  }

 private:
  cairo_font_face_t* regular_;
  cairo_font_face_t* oblique_;
};

// What to tell the user when a font file is missing from `folder` (the plots
// then use the nearest font installed); empty when both are there.
std::string MissingFontProblem(const std::string& folder = DefaultPlotFontFolder());

}  // namespace polyreg

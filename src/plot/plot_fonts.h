// The plot's typefaces: DejaVu Sans, upright and oblique, read straight from
// their files (quicker than a font search); the same names through the
// system's font search when the files are not there.
#pragma once

#include <cairo.h>

namespace polyreg {

class PlotFonts {
 public:
  PlotFonts();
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

}  // namespace polyreg

#include "plot/plot_file.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "plot/plot_drawing.h"
#include "plot/plot_png.h"

namespace polyreg {
namespace {

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const {
    cairo_surface_destroy(surface);
  }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// A PDF's creation date: SOURCE_DATE_EPOCH's where it is set (seconds since
// 1970, as reproducible builds set it), else none, so that the same plot is
// the same bytes whenever it is drawn.
std::string CreationDate() {
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  if (epoch == nullptr || *epoch == '\0') {
    return "";
  }
  long long seconds = 0;
  const char* end = epoch + std::strlen(epoch);
  const auto [at, error] = std::from_chars(epoch, end, seconds);
  std::tm time{};
  const std::time_t when = static_cast<std::time_t>(seconds);
  if (error != std::errc() || at != end || seconds < 0 || gmtime_r(&when, &time) == nullptr) {
    return "";
  }
  char text[32];
  return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &time));
}

Surface VectorSurface(PlotFormat format, std::string& bytes) {
  if (format == PlotFormat::Svg) {
    cairo_surface_t* surface =
        cairo_svg_surface_create_for_stream(Append, &bytes, kPageWidthPoints, kPageHeightPoints);
    cairo_svg_surface_restrict_to_version(surface, CAIRO_SVG_VERSION_1_1);
    return Surface(surface);
  }
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(Append, &bytes, kPageWidthPoints, kPageHeightPoints);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "polyreg");
  // An empty date is none: cairo then writes no /CreationDate.
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, CreationDate().c_str());
  return Surface(surface);
}

// Draws on the surface and finishes it; false with the reason when cairo failed.
bool Draw(cairo_surface_t* surface, double scale, const PlotInput& input, std::string& error) {
  cairo_t* cairo = cairo_create(surface);
  cairo_scale(cairo, scale, scale);
  const bool drawn = DrawPlot(cairo, input);
  cairo_status_t status = cairo_status(cairo);
  cairo_destroy(cairo);
  cairo_surface_flush(surface);
  if (status == CAIRO_STATUS_SUCCESS) {
    status = cairo_surface_status(surface);
  }
  if (status != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(status);
    return false;
  }
  if (!drawn) {
    error = "its points could not be read again";
  }
  return drawn;
}

}  // namespace

std::optional<std::string> RenderPlot(const PlotInput& input, PlotFormat format,
                                      std::string& error) {
  std::string bytes;
  if (format == PlotFormat::Png) {
    const Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPngWidth, kPngHeight));
    // The drawing is in points, so it is scaled to pixels: 1200 / 453.54 is about 2.646, which
    // also takes the height of 340.16 points to 900.
    if (!Draw(surface.get(), kPixelsPerPoint, input, error)) {
      return std::nullopt;
    }
    std::optional<std::string> png =
        EncodeRgbPixels(cairo_image_surface_get_data(surface.get()), kPngWidth, kPngHeight,
                        cairo_image_surface_get_stride(surface.get()));
    if (!png) {
      error = "the picture cannot be encoded";
    }
    return png;
  }
  {
    const Surface surface = VectorSurface(format, bytes);
    if (!Draw(surface.get(), 1, input, error)) {
      return std::nullopt;
    }
    // Finishing writes what the surface still holds, the end of the file included, so a failure
    // there shows only in the status read afterwards.
    cairo_surface_finish(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
      error = cairo_status_to_string(cairo_surface_status(surface.get()));
      return std::nullopt;
    }
  }
  return bytes;
}

}  // namespace polyreg

/*
 * Exports two functions with C linkage, so that they can be found by their plain names, and passes
 * the results of RenderPlot and MissingFontProblem out through pointers.
 */
#include "plot/plot_module.h"

#include <optional>
#include <type_traits>

#include "plot/plot_file.h"
#include "plot/plot_fonts.h"

extern "C" __attribute__((visibility("default"))) bool PolyregRenderPlot(
    const polyreg::PlotInput& input, polyreg::PlotFormat format, std::string* bytes,
    std::string* error) {
  std::optional<std::string> file = polyreg::RenderPlot(input, format, *error);
  // On failure *bytes keeps what it held before.
  if (!file) {
    return false;
  }
  *bytes = std::move(*file);
  return true;
}

extern "C" __attribute__((visibility("default"))) void PolyregPlotFontProblem(
    std::string* problem) {
  *problem = polyreg::MissingFontProblem();
}

// An address looked up by name carries no type, so a signature that differs from its pointer type
// would go unnoticed until the call; here it stops the build.
static_assert(std::is_same_v<decltype(&PolyregRenderPlot), polyreg::RenderPlotEntry>);
static_assert(std::is_same_v<decltype(&PolyregPlotFontProblem), polyreg::PlotFontProblemEntry>);

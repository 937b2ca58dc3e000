/*
 * Resolves the plot module's two entries and wraps them as a renderer and a font message; if
 * either is missing, the result has no renderer.
 */
#include "program/plot_loader.h"

#include "plot/plot_module.h"
#include "program/module_loader.h"

namespace polyreg {

PlotModule LoadPlotModule(std::string& problem) {
  constexpr const char* kWhat = "plot module";
  const LoadedModule module = LoadModule(kPlotModuleFile, kWhat, problem);
  if (module.handle == nullptr) {
    return {};
  }
  const auto render =
      reinterpret_cast<RenderPlotEntry>(ModuleEntry(module, kRenderPlotEntry, kWhat, problem));
  const auto fontProblem = reinterpret_cast<PlotFontProblemEntry>(
      ModuleEntry(module, kPlotFontProblemEntry, kWhat, problem));
  if (render == nullptr || fontProblem == nullptr) {
    return {};
  }
  PlotModule plot;
  // Only the function pointer is captured, so the renderer works after this function returns as
  // long as the module stays loaded.
  plot.render = [render](const PlotInput& input, PlotFormat format,
                         std::string& error) -> std::optional<std::string> {
    std::string bytes;
    if (!render(input, format, &bytes, &error)) {
      return std::nullopt;
    }
    return bytes;
  };
  fontProblem(&plot.fontProblem);
  return plot;
}

}  // namespace polyreg

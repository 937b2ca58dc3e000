#include "program/fit_loader.h"

#include <cstdio>
#include <string>

#include "fit/fit_module.h"
#include "platform/printable_text.h"
#include "program/module_loader.h"
#include "program/plot_loader.h"

namespace polyreg {

int RunFitModule(std::span<char* const> arguments, const StandardStreams& streams) {
  constexpr const char* kWhat = "fit module";
  std::string problem;
  const LoadedModule module = LoadModule(kFitModuleFile, kWhat, problem);
  const auto run =
      module.handle == nullptr
          ? nullptr
          : reinterpret_cast<RunFitEntry>(ModuleEntry(module, kRunFitEntry, kWhat, problem));
  if (run == nullptr) {
    // As the command's own messages are said: "polyreg fit: ...".
    std::fputs(("polyreg fit: cannot run: " + PrintableText(problem) + "\n").c_str(), stderr);
    return 1;
  }
  FitHost host;
  host.loadPlot = [](std::string& plotProblem) {
    const PlotModule plot = LoadPlotModule(plotProblem);
    return FitPlotter{plot.render, plot.fontProblem};
  };
  host.inputClosed = streams.inputClosed;
  host.outputClosed = streams.outputClosed;
  return run(static_cast<int>(arguments.size()), arguments.data(), &host);
}

}  // namespace polyreg

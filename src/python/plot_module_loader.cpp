#include "python/plot_module_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <vector>

namespace polyreg::python {

RenderPlotEntry LoadPlotRenderer(std::string& problem) {
  static RenderPlotEntry render = nullptr;
  static std::string failure;
  static bool tried = false;
  if (!tried) {
    tried = true;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&LoadPlotRenderer), &info) == 0 ||
        info.dli_fname == nullptr) {
      failure = "the plot module cannot be found: the package's own folder cannot be known";
    } else {
      const std::filesystem::path package = std::filesystem::absolute(info.dli_fname).parent_path();
      const std::vector<std::filesystem::path> places = {
          package.parent_path().parent_path() / kPlotModuleFile,
          package.parent_path().parent_path().parent_path() / "polyreg" / kPlotModuleFile};
      for (const std::filesystem::path& place : places) {
        if (!std::filesystem::exists(place)) {
          continue;
        }
        void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
          failure = std::string("the plot module cannot be loaded: ") + dlerror();
          break;
        }
        render = reinterpret_cast<RenderPlotEntry>(dlsym(handle, kRenderPlotEntry));
        failure = render == nullptr
                      ? "the plot module has no entry " + std::string(kRenderPlotEntry)
                      : "";
        break;
      }
      if (render == nullptr && failure.empty()) {
        failure = "the plot module " + std::string(kPlotModuleFile) + " is missing (looked in " +
                  places[0].parent_path().string() + " and " + places[1].parent_path().string() +
                  ")";
      }
    }
  }
  problem = failure;
  return render;
}

}  // namespace polyreg::python

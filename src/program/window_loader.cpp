#include "program/window_loader.h"

#include <dlfcn.h>

#include "platform/window/window_module.h"

namespace polyreg {
namespace {

// The folder of the running program, whatever the current folder and however
// it was started.
std::filesystem::path ProgramFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : program.parent_path();
}

std::string MissingModuleProblem(const std::vector<std::filesystem::path>& places) {
  std::string looked;
  for (const std::filesystem::path& place : places) {
    looked += (looked.empty() ? "" : " and ") + place.parent_path().string();
  }
  return std::string("the window module ") + kWindowModuleFile + " is missing (looked in " +
         looked + "); polyreg builds it where SDL2 is installed (Debian package libsdl2-dev)";
}

}  // namespace

std::vector<std::filesystem::path> WindowModulePlaces(const std::filesystem::path& programFolder) {
  return {programFolder / kWindowModuleFile,
          (programFolder / POLYREG_MODULE_DIR / kWindowModuleFile).lexically_normal()};
}

std::string ModuleLoadProblem(const std::string& path, const std::string& reason) {
  if (reason.find("libSDL2") != std::string::npos) {
    return "the SDL2 library is missing (" + reason + "); install the Debian package libsdl2-2.0-0";
  }
  return "cannot load " + path + ": " + reason;
}

std::unique_ptr<Frontend> OpenWindowModule(std::string& problem) {
  const std::vector<std::filesystem::path> places = WindowModulePlaces(ProgramFolder());
  std::error_code error;
  auto found = places.begin();
  while (found != places.end() && !std::filesystem::is_regular_file(*found, error)) {
    ++found;
  }
  if (found == places.end()) {
    problem = MissingModuleProblem(places);
    return nullptr;
  }
  void* module = dlopen(found->c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* reason = dlerror();
    problem = ModuleLoadProblem(found->string(), reason != nullptr ? reason : "unknown error");
    return nullptr;
  }
  const auto entry = reinterpret_cast<OpenWindowEntry>(dlsym(module, kWindowModuleEntry));
  if (entry == nullptr) {
    problem = found->string() + " is not polyreg's window module";
    dlclose(module);
    return nullptr;
  }
  return std::unique_ptr<Frontend>(entry(&problem));
}

}  // namespace polyreg

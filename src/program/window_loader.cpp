/*
 * Gets a window frontend from the window module's entry, leaving the reason for a failure in the
 * caller's string.
 */
#include "program/window_loader.h"

#include "frontends/window/window_module.h"
#include "program/module_loader.h"

namespace polyreg {

std::unique_ptr<Frontend> OpenWindowModule(std::string& problem) {
  const LoadedModule module = LoadModule(kWindowModuleFile, "window module", problem);
  if (module.handle == nullptr) {
    if (module.missing) {
      problem += "; polyreg builds it where SDL2 is installed (Debian package libsdl2-dev)";
    }
    return nullptr;
  }
  const auto entry = reinterpret_cast<OpenWindowEntry>(
      ModuleEntry(module, kWindowModuleEntry, "window module", problem));
  if (entry == nullptr) {
    return nullptr;
  }
  // The caller owns the window; a null from the entry becomes an empty pointer.
  return std::unique_ptr<Frontend>(entry(&problem));
}

}  // namespace polyreg

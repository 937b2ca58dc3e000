// The window frontend, loaded from its module for --window: beside the
// program (the build tree), or in the module folder of the installed layout
// (lib/polyreg beside bin/).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/frontend.h"

namespace polyreg {

// Opens the window; nullptr, with what went wrong in `problem`, when the
// module is missing, cannot be loaded (SDL2 is not installed), or there is no
// display. The module stays loaded for the rest of the run.
std::unique_ptr<Frontend> OpenWindowModule(std::string& problem);

// Where the module is looked for, in order, for a program in `programFolder`.
std::vector<std::filesystem::path> WindowModulePlaces(const std::filesystem::path& programFolder);

// What to tell the user when the module at `path` could not be loaded for
// `reason` (the loader's message): the Debian package to install when it is
// SDL2 that is missing.
std::string ModuleLoadProblem(const std::string& path, const std::string& reason);

}  // namespace polyreg

// The window frontend, loaded from its module for --window (see
// module_loader.h).
#pragma once

#include <memory>
#include <string>

#include "platform/frontend.h"

namespace polyreg {

// Opens the window; nullptr, with what went wrong in `problem`, when the
// module is missing, cannot be loaded (SDL2 is not installed), or there is no
// display. The module stays loaded for the rest of the run.
std::unique_ptr<Frontend> OpenWindowModule(std::string& problem);

}  // namespace polyreg

// `polyreg fit`, run from its module (see module_loader.h): the session's
// program starts without the batch command's code.
#pragma once

#include <span>

#include "program/standard_streams.h"

namespace polyreg {

// Loads the fit module and runs the command with the arguments after the word
// `fit` and the standard streams as the program found them; its exit status,
// or 1 with the reason on standard error when the module cannot be loaded.
int RunFitModule(std::span<char* const> arguments, const StandardStreams& streams);

}  // namespace polyreg

// `polyreg fit`: reads a data file, fits exactly, prints the result, and
// writes the report and the plot asked for. It never runs the screens.
#pragma once

#include <span>
#include <string>

#include "fit/fit_module.h"

namespace polyreg {

// The whole command, given the arguments after the word `fit`; its exit
// status: 0 the fit made and every file written, 1 the fit impossible or a
// file not written, 2 a refused command line or data file.
int RunFitCommand(std::span<char* const> arguments, const FitHost& host);

}  // namespace polyreg

// The full-screen session as the command line asks for it: the files checked,
// the plot module loaded, the side outputs listed, the frontend opened and the
// Session run.
#pragma once

#include "program/options.h"
#include "program/standard_streams.h"

namespace polyreg {

// The exit status of the run.
int RunProgram(const Options& options, const StandardStreams& streams);

}  // namespace polyreg

// polyreg: fits a polynomial to measured points by least squares and shows the
// coefficients and the graph on a virtual PC colour display; `polyreg fit`
// makes the exact fit of a data file as a batch command.
#include <csignal>
#include <cstdio>
#include <string_view>

#include "program/fit_loader.h"
#include "program/options.h"
#include "program/program_run.h"
#include "program/standard_streams.h"

int main(int argc, char** argv) {
  const polyreg::StandardStreams streams = polyreg::GuardStandardStreams();
  if (argc > 1 && std::string_view(argv[1]) == "fit") {
    return polyreg::RunFitModule({argv + 2, argv + argc}, streams);
  }
  const polyreg::CommandLine line = polyreg::ParseCommandLine(argc, argv);
  if (line.exitStatus) {
    std::fputs(line.standardOutput.c_str(), stdout);
    std::fputs(line.standardError.c_str(), stderr);
    return *line.exitStatus;
  }
  std::signal(SIGPIPE, SIG_IGN);
  return polyreg::RunProgram(line.options, streams);
}

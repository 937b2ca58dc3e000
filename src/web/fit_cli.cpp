// polyreg-fit-cli.js: `polyreg fit` under node, on the browser build's
// engine: `node polyreg-fit-cli.js ARGS` prints what `polyreg fit ARGS`
// prints, with the same exit status, but draws no plot (there is no cairo in
// the browser build). The tests hold its output to the native command's.
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <span>

#include "fit/fit_command.h"

// node's own mask for new files: the browser build's C library starts with
// one that takes every permission away (a report written would be mode 000).
EM_JS(int, NodeUmask, (), { return process.umask(); });

int main(int argc, char** argv) {
  umask(static_cast<mode_t>(NodeUmask()));
  polyreg::FitHost host;
  host.loadPlot = [](std::string& problem) {
    problem = "the browser build draws no plot files";
    return polyreg::FitPlotter{};
  };
  return polyreg::RunFitCommand(std::span<char* const>(argv + 1, argv + argc), host);
}

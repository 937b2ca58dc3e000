// The entry point of the fit module.
#include "fit/fit_module.h"

#include <cstddef>
#include <span>

#include "fit/fit_command.h"

extern "C" __attribute__((visibility("default"))) int PolyregRunFit(int count,
                                                                    char* const* arguments,
                                                                    const polyreg::FitHost* host) {
  return polyreg::RunFitCommand({arguments, static_cast<std::size_t>(count)}, *host);
}

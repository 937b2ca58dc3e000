// The fit of a data set as `polyreg fit` makes it, for every face that shows
// it (the command, the Python module): the analysis the options ask for and
// the report its outputs print, or why there is none.
#pragma once

#include <optional>
#include <string>

#include "fit/data_input.h"
#include "fit/fit_options.h"
#include "fit/fit_output.h"
#include "fit/fit_uncertainty.h"
#include "plot/plot_input.h"

namespace polyreg {

struct FitRun {
  std::optional<AnalysedFit> fit;
  FitReport report;     // with the columns and the fit; the file is the caller's to name
  std::string problem;  // why there is no fit
  int status = 0;       // without a fit: 1 the points cannot carry it, 2 a pass failed
};

// The cores this process may run on (its affinity: a container's or
// taskset's limit, not the machine's count), at most kMostJobs.
int AvailableCores();

// What the data file is read with, and whether the points are read again
// after their sums (the PRESS of --order auto, the plot).
DataOptions DataOptionsOf(const FitOptions& options);
bool NeedsReplay(const FitOptions& options);

// `source` names the points in the messages ("data.csv", "standard input").
FitRun RunFit(const FitOptions& options, const DataSet& data, const PointPass& pass,
              const std::string& source);

// The plot of a fit, its points aside (a pass over the data draws them): the
// curve, the bands the options ask for, the axes' titles.
PlotInput PlotInputOf(const FitOptions& options, const DataSet& data, const AnalysedFit& fit);

}  // namespace polyreg

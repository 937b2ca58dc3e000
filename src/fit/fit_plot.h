// What polyreg fit's plot draws of the fit: the ranges and titles, the curve
// and the bands from the exact polynomial (each value the exact one rounded
// once), and each point with its residual.
#pragma once

#include "fit/data_reader.h"
#include "fit/fit_options.h"
#include "fit/fit_uncertainty.h"
#include "plot/plot_input.h"

namespace polyreg {

// Everything but the points: the x range 2 % wider than the data's either
// side, the curve at kCurveSamples x, the bands at 401 (where the fit has
// them and --no-bands does not say otherwise).
PlotInput FitPlotOf(const FitOptions& options, const DataSet& data, const AnalysedFit& fit);

// The points, added one by one as a pass over the data reads them, each with
// its residual: from the orthogonal polynomials in double-doubles, far more
// digits than a plot shows, the same on every processor.
class PlotResiduals {
 public:
  explicit PlotResiduals(const AnalysedFit& fit);
  void Add(double x, double y, PlotInput& input);

 private:
  FastBasis basis_;
  int order_ = 0;
  std::vector<BasisValue> values_;
};

}  // namespace polyreg

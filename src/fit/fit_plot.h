// What polyreg fit's plot draws of the fit beside the points: the curve from
// the exact polynomial (each sample the exact value rounded once) and each
// point's residual from the orthogonal polynomials in double-doubles (far
// more digits than a plot shows, the same on every processor), in place of
// the plot module's own evaluation of the rounded coefficients.
#pragma once

#include "fit/fit_uncertainty.h"
#include "plot/plot_input.h"

namespace polyreg {

// Over input's x range, which must be set.
void AddExactCurve(const AnalysedFit& fit, PlotInput& input);

}  // namespace polyreg

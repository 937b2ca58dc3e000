// Calibration: the x at which a fitted polynomial gives a measured y, each with
// its inverse-prediction interval, the x around it whose prediction band
// (exact/fit_intervals.h) contains y.
//
// Every root of p(x) = y inside the data's range [xMin, xMax] is reported, in
// increasing order. The interval of a root is the connected set of x around it
// where |p(x) - y| <= t s_new(x), found as the roots next to it of the
// polynomial (p(x) - y)^2 - t^2 s_new(x)^2; on a side where the band never
// leaves y inside the range the interval is unbounded (an empty bound).
// The roots are isolated exactly as the roots of each derivative split the
// range into monotone pieces, then bisected in 60-digit arithmetic.
#pragma once

#include <gmpxx.h>

#include <optional>
#include <vector>

#include "exact/fit_intervals.h"
#include "exact/orthogonal_basis.h"

namespace polyreg {

struct InverseRoot {
  double x = 0;
  std::optional<double> low;   // none: unbounded inside the range
  std::optional<double> high;  // none: unbounded inside the range
};

struct InverseReading {
  double y = 0;
  bool everyX = false;     // a constant fit equal to y
  bool intervals = false;  // false when the fit has no prediction band (no dof, no new sigma)
  std::vector<InverseRoot> roots;
};

InverseReading ReadBack(const OrthogonalBasis& basis, int order, const ErrorModel& model,
                        double level, const mpq_class& y, const mpq_class& xMin,
                        const mpq_class& xMax);

}  // namespace polyreg

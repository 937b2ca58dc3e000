// Calibration: the x at which a fitted polynomial gives a measured y, each with
// its inverse-prediction interval, the x around it whose prediction band
// (exact/fit_intervals.h) contains y.
//
// Every root of p(x) = y inside the data's range [xMin, xMax] is reported, in
// increasing order. The interval of a root is the connected set of x around it
// where |p(x) - y| <= t s_new(x), found as the roots next to it of
// g(x) = (p(x) - y)^2 - t^2 s_new(x)^2; on a side where the band never leaves
// y inside the range the interval is unbounded (an empty bound).
//
// How: the roots of each derivative split the range into pieces where the
// function is monotone, and a sign change in a piece is bisected over the
// doubles (at most 64 steps) to two neighbours, then the exact midpoint
// between them decides which is nearer: each x is the exact root correctly
// rounded. Every sign is exact: a double evaluation with a bound on its error
// where the bound decides it, else the exact rational value of the fit's
// integer polynomials (exact/fit_polynomials.h) at that double, which t^2
// multiplies at 60 digits (a band edge is exact to 45 of them). What does
// not depend on y is done once for the reader: the turning points of p, and
// the derivatives of g beyond the order, where y has dropped out.
#pragma once

#include <gmpxx.h>

#include <memory>
#include <optional>
#include <vector>

#include "exact/fit_intervals.h"
#include "exact/fit_polynomials.h"
#include "exact/work_bounds.h"

namespace polyreg {

struct InverseRoot {
  double x = 0;
  std::optional<double> low;   // none: unbounded inside the range
  std::optional<double> high;  // none: unbounded inside the range
};

struct InverseReading {
  double y = 0;            // the nearest double of the exact y
  bool everyX = false;     // a constant fit equal to y
  bool intervals = false;  // false when the fit has no prediction band (no dof, no new sigma)
  std::vector<InverseRoot> roots;
};

class InverseReader {
 public:
  // Over the data's range of x [xLeast, xGreatest], exact.
  // Its exact work is held to `budget` (exact/work_bounds.h).
  InverseReader(const FitPolynomials& fit, const ErrorModel& model, double level,
                const Ratio& xLeast, const Ratio& xGreatest, double budget = kMostReadingWork);
  ~InverseReader();
  InverseReader(InverseReader&&) noexcept;
  InverseReader& operator=(InverseReader&&) noexcept;

  InverseReading Read(const mpq_class& y) const;

  // Whether the exact work of the readings so far (the reader's own
  // included) is beyond kMostReadingWork (exact/work_bounds.h): the doubles
  // could not tell the signs of the fit's polynomials on these data, and the
  // readings from then on are not to be trusted.
  bool Exhausted() const;

 private:
  struct Chains;
  std::unique_ptr<Chains> chains_;
};

}  // namespace polyreg

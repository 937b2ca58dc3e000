#include "exact/quantiles.h"

#include <boost/math/special_functions/beta.hpp>
#include <boost/math/special_functions/erf.hpp>

namespace polyreg {

// P(|T| <= t) = I_x(1/2, dof/2) with x = t^2 / (dof + t^2), so
// t = sqrt(dof x / (1 - x)); Boost gives 1 - x as accurately as x.
Real StudentCritical(long long dof, double level) {
  const Real half = Real(1) / 2;
  const Real b = Real(static_cast<double>(dof)) / 2;
  Real complement;
  const Real x = level < 0.5 ? boost::math::ibeta_inv(half, b, Real(level), &complement)
                             : boost::math::ibetac_inv(half, b, 1 - Real(level), &complement);
  return sqrt(Real(static_cast<double>(dof)) * x / complement);
}

// P(|Z| <= z) = erf(z / sqrt 2); 1 - level is exact for a level from 1/2 up.
Real NormalCritical(double level) {
  const Real root2 = sqrt(Real(2));
  return level < 0.5 ? root2 * boost::math::erf_inv(Real(level))
                     : root2 * boost::math::erfc_inv(1 - Real(level));
}

// The last one asked, kept: every value at x of a fit asks the same (and a
// quantile costs milliseconds in 60 digits).
std::optional<Real> CriticalValueOf(bool normal, long long dof, double level) {
  if (!normal && dof <= 0) {
    return std::nullopt;
  }
  struct Last {
    bool normal = false;
    long long dof = 0;
    double level = 0;
    Real value;
  };
  thread_local std::optional<Last> last;
  if (!last || last->normal != normal || (!normal && last->dof != dof) || last->level != level) {
    last = Last{normal, dof, level, normal ? NormalCritical(level) : StudentCritical(dof, level)};
  }
  return last->value;
}

}  // namespace polyreg

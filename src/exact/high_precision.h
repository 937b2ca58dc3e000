// The working number of the statistics that are not rational (roots,
// logarithms, quantile products, polynomial roots): MPFR through
// Boost.Multiprecision at 60 significant decimal digits, far more than the 17
// a double keeps, so that every result rounded from it is right to its last
// digit or one unit of it (faithful). For exact/ sources only.
#pragma once

#include <gmpxx.h>

#include <boost/multiprecision/mpfr.hpp>

#include "exact/ratio.h"

namespace polyreg {

using Real = boost::multiprecision::number<boost::multiprecision::mpfr_float_backend<60>,
                                           boost::multiprecision::et_off>;

inline Real RealOf(const mpq_class& q) {
  Real value;
  mpfr_set_q(value.backend().data(), q.get_mpq_t(), MPFR_RNDN);
  return value;
}

// Never reduced first: the gcd of long integers would cost more than the
// two roundings of their quotient.
inline Real RealOf(const Ratio& q) {
  Real num;
  Real den;
  mpfr_set_z(num.backend().data(), q.num.get_mpz_t(), MPFR_RNDN);
  mpfr_set_z(den.backend().data(), q.den.get_mpz_t(), MPFR_RNDN);
  return num / den;
}

inline double FaithfulDouble(const Real& value) {
  return mpfr_get_d(value.backend().data(), MPFR_RNDN);
}

}  // namespace polyreg

// One fit of exact points as polyreg fit makes it: the basis of every order
// up to the highest, the solve of one order and its polynomials, and the
// values read back from them.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "exact/fit_intervals.h"
#include "exact/fit_polynomials.h"
#include "exact/inverse_prediction.h"
#include "exact/least_squares.h"
#include "exact/orthogonal_basis.h"

namespace polyreg::reference {

struct Fitted {
  OrthogonalBasis basis;
  LeastSquaresSolution solution;
  FitPolynomials polynomials;
};

// Empty (with a failure) when the points cannot carry the order.
inline std::optional<Fitted> FitOf(const IntegerMoments& moments, int order,
                                   bool intercept = true) {
  std::optional<OrthogonalBasis> basis = OrthogonalBasisOf(moments, order, intercept);
  std::optional<LeastSquaresSolution> solution = SolveLeastSquares(moments, order, intercept);
  EXPECT_TRUE(basis && solution) << "order " << order;
  if (!basis || !solution) {
    return std::nullopt;
  }
  FitPolynomials polynomials = FitPolynomialsOf(*solution);
  return Fitted{std::move(*basis), std::move(*solution), std::move(polynomials)};
}

inline ErrorModel ModelOf(const Fitted& fit, bool absolute = false,
                          const mpq_class& newObservation = 1) {
  return ErrorModelOf(fit.basis, fit.solution.order, absolute, newObservation);
}

// y read back over [low, high].
inline InverseReading ReadBack(const Fitted& fit, const ErrorModel& model, double level,
                               const mpq_class& y, const mpq_class& low, const mpq_class& high) {
  return InverseReader(fit.polynomials, model, level, RatioOf(low), RatioOf(high)).Read(y);
}

}  // namespace polyreg::reference

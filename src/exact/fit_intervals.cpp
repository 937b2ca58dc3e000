#include "exact/fit_intervals.h"

#include "exact/exact_statistics.h"
#include "exact/high_precision.h"
#include "exact/quantiles.h"

namespace polyreg {
namespace {

// p_m(t) and v^T (X^T W X)^-1 v, sum_(j) pi_j(t)^2 / norm_j (each times x and
// x^2 through the origin), by the recurrence, in Real.
std::pair<Real, Real> EvaluateBasis(const OrthogonalBasis& basis, int order, const Real& t) {
  Real previous = 0;
  Real current = 1;
  Real value = 0;
  Real christoffel = 0;
  const int last = LastTerm(basis, order);
  for (int j = 0; j <= last; ++j) {
    value += RealOf(basis.projections[j]) * current;
    christoffel += current * current / RealOf(basis.norms[j]);
    if (j < last) {
      Real next = (t - RealOf(basis.alpha[j])) * current - RealOf(basis.beta[j]) * previous;
      previous = current;
      current = next;
    }
  }
  if (basis.lowestPower == 1) {
    const Real x = RealOf(basis.centre) + RealOf(basis.scale) * t;
    return {x * value, x * x * christoffel};
  }
  return {value, christoffel};
}

struct RealValue {
  Real value;
  Real meanVariance;        // of p(x)
  Real predictionVariance;  // of a new observation
};

RealValue RealValueAt(const OrthogonalBasis& basis, int order, const ErrorModel& model,
                      const Real& t) {
  const auto [value, christoffel] = EvaluateBasis(basis, order, t);
  RealValue result{value, 0, 0};
  if (model.factor) {
    const Real factor = RealOf(*model.factor);
    result.meanVariance = factor * christoffel;
    if (model.newObservation) {
      result.predictionVariance = factor * (christoffel + RealOf(*model.newObservation));
    }
  }
  return result;
}

Interval Around(const Real& centre, const Real& halfWidth) {
  return {FaithfulDouble(centre - halfWidth), FaithfulDouble(centre + halfWidth)};
}

}  // namespace

ErrorModel ErrorModelOf(const OrthogonalBasis& basis, int order, bool absoluteSigma,
                        const std::optional<mpq_class>& newObservation) {
  ErrorModel model;
  model.absoluteSigma = absoluteSigma;
  model.degreesOfFreedom = std::max(0LL, basis.count - (LastTerm(basis, order) + 1));
  model.chiSquare = ResidualSumOfSquares(basis, order);
  model.newObservation = newObservation;
  if (absoluteSigma) {
    model.factor = 1;
  } else if (model.degreesOfFreedom > 0) {
    model.factor = model.chiSquare / mpq_class(static_cast<long>(model.degreesOfFreedom));
  }
  return model;
}

std::optional<double> ReducedChiSquare(const ErrorModel& model) {
  if (model.degreesOfFreedom == 0) {
    return std::nullopt;
  }
  const mpz_class dof(static_cast<long>(model.degreesOfFreedom));
  return NearestDouble(Ratio{model.chiSquare.get_num(), model.chiSquare.get_den() * dof});
}

std::optional<double> CriticalValue(const ErrorModel& model, double level) {
  const std::optional<Real> critical =
      CriticalValueOf(model.absoluteSigma, model.degreesOfFreedom, level);
  if (!critical) {
    return std::nullopt;
  }
  return FaithfulDouble(*critical);
}

ValueAt ValueWithUncertainty(const OrthogonalBasis& basis, int order, const ErrorModel& model,
                             const mpq_class& x, double level) {
  const RealValue real = RealValueAt(basis, order, model, RealOf(BasisArgument(basis, x)));
  ValueAt at;
  at.x = x.get_d();
  at.value = FaithfulDouble(real.value);
  if (!model.factor) {
    return at;
  }
  const Real meanError = sqrt(real.meanVariance);
  const Real predictionError = sqrt(real.predictionVariance);
  at.standardError = FaithfulDouble(meanError);
  if (model.newObservation) {
    at.predictionError = FaithfulDouble(predictionError);
  }
  if (const std::optional<Real> critical =
          CriticalValueOf(model.absoluteSigma, model.degreesOfFreedom, level)) {
    const Real& t = *critical;
    at.confidence = Around(real.value, t * meanError);
    if (model.newObservation) {
      at.prediction = Around(real.value, t * predictionError);
    }
  }
  return at;
}

std::vector<std::vector<double>> CoefficientCovariance(const LeastSquaresSolution& fit,
                                                       const ErrorModel& model) {
  std::vector<std::vector<double>> covariance;
  if (!model.factor) {
    return covariance;
  }
  const Ratio factor{model.factor->get_num(), model.factor->get_den()};
  for (int r = 0; r <= fit.order; ++r) {
    covariance.emplace_back();
    for (int c = 0; c <= fit.order; ++c) {
      covariance.back().push_back(NearestDouble(factor * InverseNormalEntry(fit, r, c)));
    }
  }
  return covariance;
}

std::vector<std::optional<double>> CoefficientErrors(const LeastSquaresSolution& fit,
                                                     const ErrorModel& model) {
  std::vector<std::optional<double>> errors(fit.order + 1);
  if (model.factor) {
    const Ratio factor{model.factor->get_num(), model.factor->get_den()};
    for (int k = fit.lowestPower; k <= fit.order; ++k) {
      errors[k] = NearestSqrt(factor * InverseNormalEntry(fit, k, k));
    }
  }
  return errors;
}

std::optional<Bands> BandsOf(const OrthogonalBasis& basis, int order, const ErrorModel& model,
                             double level, double from, double to, int samples) {
  const std::optional<Real> critical =
      CriticalValueOf(model.absoluteSigma, model.degreesOfFreedom, level);
  if (!critical || !model.factor || samples < 2) {
    return std::nullopt;
  }
  const Real& t = *critical;
  Bands bands;
  for (int i = 0; i < samples; ++i) {
    // As a mean of the ends, which cannot overflow where to - from would.
    const double part = static_cast<double>(i) / (samples - 1);
    const double x = i == samples - 1 ? to : from * (1 - part) + to * part;
    const RealValue real =
        RealValueAt(basis, order, model, RealOf(BasisArgument(basis, mpq_class(x))));
    const Interval confidence = Around(real.value, t * sqrt(real.meanVariance));
    bands.x.push_back(x);
    bands.confidenceLow.push_back(confidence.first);
    bands.confidenceHigh.push_back(confidence.second);
    if (model.newObservation) {
      const Interval prediction = Around(real.value, t * sqrt(real.predictionVariance));
      bands.predictionLow.push_back(prediction.first);
      bands.predictionHigh.push_back(prediction.second);
    }
  }
  return bands;
}

}  // namespace polyreg

#include "exact/fit_intervals.h"

#include "exact/exact_statistics.h"
#include "exact/high_precision.h"
#include "exact/quantiles.h"

namespace polyreg {
namespace {

struct ExactValue {
  Ratio value;
  Ratio meanVariance;        // of p(x); 0 without a factor
  Ratio predictionVariance;  // of a new observation
};

ExactValue ExactValueAt(const FitPolynomials& fit, const ErrorModel& model, const Ratio& x) {
  ExactValue exact{FittedValue(fit, x), {0, 1}, {0, 1}};
  if (model.factor) {
    const Ratio factor = RatioOf(*model.factor);
    const Ratio christoffel = VarianceFactor(fit, x);
    exact.meanVariance = factor * christoffel;
    if (model.newObservation) {
      exact.predictionVariance = factor * (christoffel + RatioOf(*model.newObservation));
    }
  }
  return exact;
}

// centre -+ t sqrt(variance), each end rounded once from 60 digits.
Interval Around(const Ratio& centre, const Ratio& variance, const Real& t) {
  const Real half = t * sqrt(RealOf(variance));
  const Real middle = RealOf(centre);
  return {FaithfulDouble(middle - half), FaithfulDouble(middle + half)};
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

ValueAt ValueWithUncertainty(const FitPolynomials& fit, const ErrorModel& model, const mpq_class& x,
                             double level) {
  const ExactValue exact = ExactValueAt(fit, model, RatioOf(x));
  ValueAt at;
  at.x = NearestDouble(x);
  at.value = NearestDouble(exact.value);
  if (!model.factor) {
    return at;
  }
  at.standardError = NearestSqrt(exact.meanVariance);
  if (model.newObservation) {
    at.predictionError = NearestSqrt(exact.predictionVariance);
  }
  if (const std::optional<Real> critical =
          CriticalValueOf(model.absoluteSigma, model.degreesOfFreedom, level)) {
    at.confidence = Around(exact.value, exact.meanVariance, *critical);
    if (model.newObservation) {
      at.prediction = Around(exact.value, exact.predictionVariance, *critical);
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
  const Ratio factor = RatioOf(*model.factor);
  covariance.assign(fit.order + 1, std::vector<double>(fit.order + 1));
  for (int r = 0; r <= fit.order; ++r) {
    for (int c = r; c <= fit.order; ++c) {  // symmetric
      covariance[r][c] = covariance[c][r] = NearestDouble(factor * InverseNormalEntry(fit, r, c));
    }
  }
  return covariance;
}

std::vector<std::optional<double>> CoefficientErrors(const LeastSquaresSolution& fit,
                                                     const ErrorModel& model) {
  std::vector<std::optional<double>> errors(fit.order + 1);
  if (model.factor) {
    const Ratio factor = RatioOf(*model.factor);
    for (int k = fit.lowestPower; k <= fit.order; ++k) {
      errors[k] = NearestSqrt(factor * InverseNormalEntry(fit, k, k));
    }
  }
  return errors;
}

std::optional<Bands> BandsOf(const FitPolynomials& fit, const ErrorModel& model, double level,
                             double from, double to, int samples) {
  const std::optional<Real> critical =
      CriticalValueOf(model.absoluteSigma, model.degreesOfFreedom, level);
  if (!critical || !model.factor || samples < 2) {
    return std::nullopt;
  }
  Bands bands;
  for (int i = 0; i < samples; ++i) {
    // As a mean of the ends, which cannot overflow where to - from would.
    const double part = static_cast<double>(i) / (samples - 1);
    const double x = i == samples - 1 ? to : from * (1 - part) + to * part;
    const ExactValue exact = ExactValueAt(fit, model, RatioOf(x));
    const Interval confidence = Around(exact.value, exact.meanVariance, *critical);
    bands.x.push_back(x);
    bands.confidenceLow.push_back(confidence.first);
    bands.confidenceHigh.push_back(confidence.second);
    if (model.newObservation) {
      const Interval prediction = Around(exact.value, exact.predictionVariance, *critical);
      bands.predictionLow.push_back(prediction.first);
      bands.predictionHigh.push_back(prediction.second);
    }
  }
  return bands;
}

}  // namespace polyreg

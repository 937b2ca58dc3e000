#include "exact/residuals.h"

#include <string>
#include <vector>

#include "exact/high_precision.h"

namespace polyreg {
namespace {

// The exact decimal as written, rounded once to 60 digits.
Real RealOfDecimal(const DecimalNumber& number) {
  std::string text = number.negative ? "-" : "";
  text.append(number.integer).append(number.fraction);
  if (number.integer.empty() && number.fraction.empty()) {
    text += "0";
  }
  text += "e" + std::to_string(number.exponent);
  Real value;
  mpfr_set_str(value.backend().data(), text.c_str(), 10, MPFR_RNDN);
  return value;
}

// Below this 1 - h a point's leverage is 1: 60 digits leave far more margin.
const Real kLeverageOne("1e-40");

}  // namespace

struct ResidualDiagnostics::Basis {
  int lowestPower = 0;
  Real centre;
  Real inverseScale;
  std::vector<Real> alpha, beta, inverseNorms, projections;
  std::optional<Real> variance;  // s^2
  bool absoluteSigma = false;
  long long degreesOfFreedom = 0;
  int parameters = 0;
};

ResidualDiagnostics::ResidualDiagnostics(const OrthogonalBasis& basis, int order,
                                         const ErrorModel& model)
    : basis_(std::make_unique<Basis>()) {
  Basis& b = *basis_;
  const int last = LastTerm(basis, order);
  b.lowestPower = basis.lowestPower;
  b.centre = RealOf(basis.centre);
  b.inverseScale = RealOf(mpq_class(1 / basis.scale));
  for (int j = 0; j <= last; ++j) {
    if (j < last) {
      b.alpha.push_back(RealOf(basis.alpha[j]));
      b.beta.push_back(RealOf(basis.beta[j]));
    }
    b.inverseNorms.push_back(RealOf(mpq_class(1 / basis.norms[j])));
    b.projections.push_back(RealOf(basis.projections[j]));
  }
  if (model.factor) {
    b.variance = RealOf(*model.factor);
  }
  b.absoluteSigma = model.absoluteSigma;
  b.degreesOfFreedom = model.degreesOfFreedom;
  b.parameters = last + 1;
}

ResidualDiagnostics::~ResidualDiagnostics() = default;

int ResidualDiagnostics::Parameters() const {
  return basis_->parameters;
}

PointResidual ResidualDiagnostics::Of(const DecimalNumber& x, const DecimalNumber& y,
                                      const std::optional<DecimalNumber>& sigma) const {
  const Basis& b = *basis_;
  const Real xValue = RealOfDecimal(x);
  const Real t = (xValue - b.centre) * b.inverseScale;
  Real previous = 0;
  Real current = 1;
  Real value = 0;
  Real christoffel = 0;
  const std::size_t last = b.projections.size() - 1;
  for (std::size_t j = 0; j <= last; ++j) {
    value += b.projections[j] * current;
    christoffel += current * current * b.inverseNorms[j];
    if (j < last) {
      Real next = (t - b.alpha[j]) * current - b.beta[j] * previous;
      previous = current;
      current = next;
    }
  }
  if (b.lowestPower == 1) {
    value *= xValue;
    christoffel *= xValue * xValue;
  }
  Real weight = 1;
  if (sigma) {
    const Real s = RealOfDecimal(*sigma);
    weight = 1 / (s * s);
  }
  const Real residual = RealOfDecimal(y) - value;
  const Real leverage = weight * christoffel;
  PointResidual point;
  point.fitted = FaithfulDouble(value);
  point.residual = FaithfulDouble(residual);
  point.leverage = FaithfulDouble(leverage);
  const Real scaled = sqrt(weight) * residual;  // e / sigma
  if (sigma) {
    point.normalized = FaithfulDouble(scaled);
  }
  const Real rest = 1 - leverage;
  if (!b.variance || *b.variance <= 0 || rest < kLeverageOne) {
    return point;
  }
  const Real standardized = scaled / sqrt(*b.variance * rest);
  point.standardized = FaithfulDouble(standardized);
  point.cooksDistance =
      FaithfulDouble(standardized * standardized * leverage / (Real(b.parameters) * rest));
  if (b.absoluteSigma) {
    point.studentized = point.standardized;
  } else if (b.degreesOfFreedom > 1) {
    const Real dof = Real(static_cast<double>(b.degreesOfFreedom));
    const Real deleted = (dof * *b.variance - scaled * scaled / rest) / (dof - 1);
    if (deleted > 0) {
      point.studentized = FaithfulDouble(scaled / sqrt(deleted * rest));
    }
  }
  return point;
}

}  // namespace polyreg

#include "exact/residuals.h"

#include <string>
#include <vector>

#include "exact/high_precision.h"

namespace polyreg {
namespace {

// Below this 1 - h a point's leverage is 1: 60 digits leave far more margin.
const Real kLeverageOne("1e-40");

// The exact decimal as written into `value`, rounded once to its precision;
// `text` is scratch space.
void SetDecimal(mpfr_ptr value, const DecimalNumber& number, std::string& text) {
  text.assign(number.negative ? "-" : "");
  text.append(number.integer).append(number.fraction);
  if (number.integer.empty() && number.fraction.empty()) {
    text += '0';
  }
  text += 'e';
  text += std::to_string(number.exponent);
  mpfr_set_str(value, text.c_str(), 10, MPFR_RNDN);
}

}  // namespace

// The basis in 60 digits, and the working numbers of a point, kept from one
// point to the next: MPFR's own calls on them, no number made or freed per
// point (that was most of the cost).
struct ResidualDiagnostics::Basis {
  int lowestPower = 0;
  Real centre;
  Real inverseScale;
  std::vector<Real> alpha, beta, inverseNorms, projections;
  std::optional<Real> variance;  // s^2
  bool absoluteSigma = false;
  long long degreesOfFreedom = 0;
  int parameters = 0;
  // Scratch.
  Real x, t, previous, current, next, value, christoffel, a, b, weight, residual, leverage, rest,
      scaled;
  std::string text;
};

ResidualDiagnostics::ResidualDiagnostics(const OrthogonalBasis& basis, int order,
                                         const ErrorModel& model)
    : basis_(std::make_unique<Basis>()) {
  Basis& b = *basis_;
  const int last = LastTerm(basis, order);
  const Recurrence recurrence = RecurrenceOf(basis, order);
  b.lowestPower = recurrence.lowestPower;
  b.centre = recurrence.centre;
  b.inverseScale = RealOf(Scaled({1, 1}, -recurrence.scaleExponent));
  for (const Ratio& alpha : recurrence.alpha) {
    b.alpha.push_back(RealOf(alpha));
  }
  for (const Ratio& beta : recurrence.beta) {
    b.beta.push_back(RealOf(beta));
  }
  for (const Ratio& inverse : recurrence.inverseNorms) {
    b.inverseNorms.push_back(RealOf(inverse));
  }
  for (const Ratio& projection : recurrence.projections) {
    b.projections.push_back(RealOf(projection));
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
  Basis& b = *basis_;
  const auto m = [](const Real& r) { return const_cast<mpfr_ptr>(r.backend().data()); };
  constexpr mpfr_rnd_t kNearest = MPFR_RNDN;
  SetDecimal(m(b.x), x, b.text);
  mpfr_sub(m(b.t), m(b.x), m(b.centre), kNearest);
  mpfr_mul(m(b.t), m(b.t), m(b.inverseScale), kNearest);
  mpfr_set_ui(m(b.previous), 0, kNearest);
  mpfr_set_ui(m(b.current), 1, kNearest);
  mpfr_set_ui(m(b.value), 0, kNearest);
  mpfr_set_ui(m(b.christoffel), 0, kNearest);
  const std::size_t last = b.projections.size() - 1;
  for (std::size_t j = 0; j <= last; ++j) {
    // value += projection_j pi_j; christoffel += pi_j^2 / norm_j
    mpfr_fma(m(b.value), m(b.projections[j]), m(b.current), m(b.value), kNearest);
    mpfr_sqr(m(b.a), m(b.current), kNearest);
    mpfr_fma(m(b.christoffel), m(b.a), m(b.inverseNorms[j]), m(b.christoffel), kNearest);
    if (j < last) {
      // pi_(j+1) = (t - alpha_j) pi_j - beta_j pi_(j-1)
      mpfr_sub(m(b.a), m(b.t), m(b.alpha[j]), kNearest);
      mpfr_mul(m(b.b), m(b.beta[j]), m(b.previous), kNearest);
      mpfr_fms(m(b.next), m(b.a), m(b.current), m(b.b), kNearest);
      mpfr_swap(m(b.previous), m(b.current));
      mpfr_swap(m(b.current), m(b.next));
    }
  }
  if (b.lowestPower == 1) {
    mpfr_mul(m(b.value), m(b.value), m(b.x), kNearest);
    mpfr_mul(m(b.christoffel), m(b.christoffel), m(b.x), kNearest);
    mpfr_mul(m(b.christoffel), m(b.christoffel), m(b.x), kNearest);
  }
  SetDecimal(m(b.residual), y, b.text);
  mpfr_sub(m(b.residual), m(b.residual), m(b.value), kNearest);
  mpfr_set(m(b.scaled), m(b.residual), kNearest);  // e / sigma
  mpfr_set(m(b.leverage), m(b.christoffel), kNearest);
  if (sigma) {
    SetDecimal(m(b.a), *sigma, b.text);
    mpfr_div(m(b.scaled), m(b.scaled), m(b.a), kNearest);
    mpfr_sqr(m(b.a), m(b.a), kNearest);
    mpfr_div(m(b.leverage), m(b.leverage), m(b.a), kNearest);
  }
  PointResidual point;
  point.fitted = FaithfulDouble(b.value);
  point.residual = FaithfulDouble(b.residual);
  point.leverage = FaithfulDouble(b.leverage);
  if (sigma) {
    point.normalized = FaithfulDouble(b.scaled);
  }
  mpfr_ui_sub(m(b.rest), 1, m(b.leverage), kNearest);
  if (!b.variance || *b.variance <= 0 || b.rest < kLeverageOne) {
    return point;
  }
  // r = scaled / sqrt(s^2 rest)
  mpfr_mul(m(b.a), m(*b.variance), m(b.rest), kNearest);
  mpfr_sqrt(m(b.a), m(b.a), kNearest);
  mpfr_div(m(b.a), m(b.scaled), m(b.a), kNearest);
  point.standardized = FaithfulDouble(b.a);
  // D = r^2 h / (p rest)
  mpfr_sqr(m(b.b), m(b.a), kNearest);
  mpfr_mul(m(b.b), m(b.b), m(b.leverage), kNearest);
  mpfr_div(m(b.b), m(b.b), m(b.rest), kNearest);
  mpfr_div_ui(m(b.b), m(b.b), static_cast<unsigned long>(b.parameters), kNearest);
  point.cooksDistance = FaithfulDouble(b.b);
  if (b.absoluteSigma) {
    point.studentized = point.standardized;
  } else if (b.degreesOfFreedom > 1) {
    // s_(i)^2 = (dof s^2 - scaled^2 / rest) / (dof - 1)
    const auto dof = static_cast<unsigned long>(b.degreesOfFreedom);
    mpfr_sqr(m(b.b), m(b.scaled), kNearest);
    mpfr_div(m(b.b), m(b.b), m(b.rest), kNearest);
    mpfr_mul_ui(m(b.a), m(*b.variance), dof, kNearest);
    mpfr_sub(m(b.a), m(b.a), m(b.b), kNearest);
    if (mpfr_sgn(m(b.a)) > 0) {
      mpfr_div_ui(m(b.a), m(b.a), dof - 1, kNearest);
      mpfr_mul(m(b.a), m(b.a), m(b.rest), kNearest);
      mpfr_sqrt(m(b.a), m(b.a), kNearest);
      mpfr_div(m(b.a), m(b.scaled), m(b.a), kNearest);
      point.studentized = FaithfulDouble(b.a);
    }
  }
  return point;
}

}  // namespace polyreg

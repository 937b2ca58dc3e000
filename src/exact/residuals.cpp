#include "exact/residuals.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "exact/error_ball.h"

namespace polyreg {
namespace {

// Decimals of up to this many digits are read into a ball exactly (10^d <
// 2^(kBallBits - 1) for d <= (kBallBits - 1) log10 2), in pieces of nine
// digits (an unsigned long holds them everywhere).
constexpr std::size_t kExactDigits = (kBallBits - 1) * 30103 / 100000;
constexpr int kPieceDigits = 9;

// The digits of `number` as written (leading zeros too) into `text`.
void DigitsOf(const DecimalNumber& number, std::string& text) {
  text.assign(number.integer).append(number.fraction);
  if (text.empty()) {
    text = "0";
  }
}

// The exact value of `number` / divisor.
Ratio ExactOf(const DecimalNumber& number, long long divisor, std::string& text) {
  DigitsOf(number, text);
  Ratio value{mpz_class(text, 10), 1};
  if (number.negative) {
    value.num = -value.num;
  }
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(std::abs(number.exponent)));
  (number.exponent >= 0 ? value.num : value.den) *= power;
  if (divisor != 1) {
    value.den *= mpz_class(std::to_string(divisor), 10);
  }
  return value;
}

// sign * the nearest double of sqrt(q): the root is symmetric, so is its rounding.
double SignedSqrt(int sign, const Ratio& q) {
  if (sign == 0) {
    return 0;
  }
  const double root = NearestSqrt(q);
  return sign < 0 ? -root : root;
}

// What the bounded evaluation left in doubt.
struct Doubts {
  bool values = false;    // the fitted value or the residual
  bool leverage = false;  // the leverage
  bool scaled = false;    // any value scaled by the variance, or whether it exists
  bool Any() const {
    return values || leverage || scaled;
  }
};

}  // namespace

// The fit's recurrence as balls, the powers of ten read so far, and the
// working numbers of a point, kept from one point to the next: no number made
// or freed per point.
struct ResidualDiagnostics::Bounded {
  int lowestPower = 0;
  int scaleExponent = 0;
  Ball centre;
  std::vector<Ball> alpha, beta, inverseNorms, projections;
  bool scaled = false;  // a variance above 0: the scaled values exist
  Ball variance;        // s^2
  Ball varianceTimesDof;
  Ball inverseDofLessOne;
  bool absoluteSigma = false;
  long long degreesOfFreedom = 0;
  int parameters = 0;
  std::vector<Ball> powers, inversePowers;  // 10^k, 10^-k
  long long divisor = 1;
  Ball divisorBall;
  // Scratch.
  Ball x, t, previous, current, next, value, christoffel, a, b, y, residual, sigma, sigmaSquare,
      weightedLeverage, weightedResidual, rest, root;
  std::string text;

  const Ball& Power(int k, bool inverse);
  void Load(Ball& z, const DecimalNumber& number);
  void LoadX(const DecimalNumber& xNumber, long long xDivisor);
  Doubts Evaluate(bool weighted, PointResidual& point);
  bool Scaled(const Ball& leverage, const Ball& scaledResidual, PointResidual& point);
};

const Ball& ResidualDiagnostics::Bounded::Power(int k, bool inverse) {
  while (static_cast<int>(powers.size()) <= k) {
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, powers.size());
    powers.emplace_back();
    SetBall(powers.back(), power);
    inversePowers.emplace_back();
    SetBall(inversePowers.back(), mpq_class(1, power));
  }
  return (inverse ? inversePowers : powers)[static_cast<std::size_t>(k)];
}

void ResidualDiagnostics::Bounded::Load(Ball& z, const DecimalNumber& number) {
  const std::size_t written = number.integer.size() + number.fraction.size();
  std::size_t leading = 0;
  for (const std::string_view part : {number.integer, number.fraction}) {
    const std::size_t zeros = part.find_first_not_of('0');
    leading += zeros == std::string_view::npos ? part.size() : zeros;
    if (zeros != std::string_view::npos) {
      break;
    }
  }
  if (written - leading <= kExactDigits) {
    unsigned long piece = 0;
    unsigned long scale = 1;
    int digits = 0;
    bool first = true;
    int roundings = 0;  // none below kExactDigits; counted all the same
    const auto flush = [&] {
      if (first) {
        mpfr_set_ui(z.Mid(), piece, MPFR_RNDN);
        first = false;
      } else {
        roundings += mpfr_mul_ui(z.Mid(), z.Mid(), scale, MPFR_RNDN) != 0;
        roundings += mpfr_add_ui(z.Mid(), z.Mid(), piece, MPFR_RNDN) != 0;
      }
      piece = 0;
      scale = 1;
      digits = 0;
    };
    for (const std::string_view part : {number.integer, number.fraction}) {
      for (const char c : part) {
        piece = piece * 10 + static_cast<unsigned long>(c - '0');
        scale *= 10;
        if (++digits == kPieceDigits) {
          flush();
        }
      }
    }
    if (digits > 0 || first) {
      flush();
    }
    // Each rounding moved the growing value by at most 2^-p of the last.
    z.radius = 0;
    Rounded(z, 0);
    if (roundings > 0) {
      z.radius = roundings * std::ldexp(z.magnitude, 1 - static_cast<int>(kBallBits));
    }
  } else {
    DigitsOf(number, text);
    z.radius = 0;
    Rounded(z, mpfr_strtofr(z.Mid(), text.c_str(), nullptr, 10, MPFR_RNDN));
  }
  if (number.negative) {
    mpfr_neg(z.Mid(), z.Mid(), MPFR_RNDN);
  }
  // A power of ten exact in the ball's bits keeps a product exact; 10^-k is
  // rounded, but multiplies faster than 10^k divides.
  if (number.exponent != 0) {
    Mul(z, z, Power(std::abs(number.exponent), number.exponent < 0));
  }
}

// The recurrence at x, then what follows from its two sums: each value
// decided by its ball goes into `point`, the rest are the doubts.
void ResidualDiagnostics::Bounded::LoadX(const DecimalNumber& xNumber, long long xDivisor) {
  Load(x, xNumber);
  if (xDivisor != 1) {
    if (xDivisor != divisor) {
      divisor = xDivisor;
      SetBall(divisorBall, mpz_class(std::to_string(xDivisor), 10));
    }
    Div(x, x, divisorBall);
  }
}

// The point loaded into x, y (and sigma).
Doubts ResidualDiagnostics::Bounded::Evaluate(bool weighted, PointResidual& point) {
  Sub(t, x, centre);
  MulPow2(t, t, -scaleExponent);
  SetBall(previous, 0UL);
  SetBall(current, 1UL);
  SetBall(value, 0UL);
  SetBall(christoffel, 0UL);
  const std::size_t last = projections.size() - 1;
  for (std::size_t j = 0; j <= last; ++j) {
    // value += projection_j pi_j; christoffel += pi_j^2 / norm_j
    Fma(value, projections[j], current, value);
    Sqr(a, current);
    Fma(christoffel, a, inverseNorms[j], christoffel);
    if (j < last) {
      // pi_(j+1) = (t - alpha_j) pi_j - beta_j pi_(j-1)
      Sub(a, t, alpha[j]);
      Mul(b, beta[j], previous);
      Fms(next, a, current, b);
      Swap(previous, current);
      Swap(current, next);
    }
  }
  if (lowestPower == 1) {
    Mul(value, value, x);
    Mul(christoffel, christoffel, x);
    Mul(christoffel, christoffel, x);
  }
  Sub(residual, y, value);
  const Ball* leverage = &christoffel;
  const Ball* scaledResidual = &residual;  // e / sigma
  if (weighted) {
    Sqr(sigmaSquare, sigma);
    Div(weightedLeverage, christoffel, sigmaSquare);
    Div(weightedResidual, residual, sigma);
    leverage = &weightedLeverage;
    scaledResidual = &weightedResidual;
  }
  Doubts doubts;
  const std::optional<double> fitted = Decided(value);
  const std::optional<double> e = Decided(residual);
  const std::optional<double> h = Decided(*leverage);
  doubts.values = !fitted || !e;
  doubts.leverage = !h;
  point.fitted = fitted.value_or(0);
  point.residual = e.value_or(0);
  point.leverage = h.value_or(0);
  if (weighted) {
    point.normalized = Decided(*scaledResidual);
    doubts.scaled = !point.normalized;
  }
  if (scaled && !Scaled(*leverage, *scaledResidual, point)) {
    doubts.scaled = true;
  }
  return doubts;
}

// The standardized and studentized residuals and Cook's distance; false
// where one of them, or whether it exists, is in doubt.
bool ResidualDiagnostics::Bounded::Scaled(const Ball& leverage, const Ball& scaledResidual,
                                          PointResidual& point) {
  OneMinus(rest, leverage);
  if (SignOf(rest) <= 0) {
    return false;  // a leverage of 1 is told exactly
  }
  // r = scaled / sqrt(s^2 rest)
  Mul(a, variance, rest);
  Sqrt(root, a);
  Div(a, scaledResidual, root);
  point.standardized = Decided(a);
  // D = r^2 h / (p rest)
  Sqr(b, a);
  Mul(b, b, leverage);
  Div(b, b, rest);
  DivUi(b, b, static_cast<unsigned long>(parameters));
  point.cooksDistance = Decided(b);
  bool decided = point.standardized && point.cooksDistance;
  if (absoluteSigma) {
    point.studentized = point.standardized;
  } else if (degreesOfFreedom > 1) {
    // s_(i)^2 = (dof s^2 - scaled^2 / rest) / (dof - 1)
    Sqr(b, scaledResidual);
    Div(b, b, rest);
    Sub(b, varianceTimesDof, b);
    if (SignOf(b) <= 0) {
      return false;  // 0 is told exactly
    }
    Mul(b, b, inverseDofLessOne);
    Mul(b, b, rest);
    Sqrt(root, b);
    Div(b, scaledResidual, root);
    point.studentized = Decided(b);
    decided = decided && point.studentized;
  }
  return decided;
}

// The fit's integer polynomials and its error model, exact.
struct ResidualDiagnostics::Exact {
  FitPolynomials polynomials;
  std::optional<Ratio> variance;  // above 0
  Ratio varianceTimesDof;
  bool absoluteSigma = false;
  long long degreesOfFreedom = 0;
  int parameters = 0;
  bool only = false;
  long long points = 0;
  std::string text;

  void Evaluate(const Ratio& x, const Ratio& y, const std::optional<Ratio>& sigma,
                const Doubts& doubts, PointResidual& point);
};

void ResidualDiagnostics::Exact::Evaluate(const Ratio& x, const Ratio& y,
                                          const std::optional<Ratio>& sigma, const Doubts& doubts,
                                          PointResidual& point) {
  ++points;
  const Ratio fitted = FittedValue(polynomials, x);
  const Ratio e = y - fitted;
  if (doubts.values) {
    point.fitted = NearestDouble(fitted);
    point.residual = NearestDouble(e);
  }
  if (!doubts.leverage && !doubts.scaled) {
    return;
  }
  Ratio weight{1, 1};
  Ratio inverseSigma{1, 1};
  if (sigma) {
    inverseSigma = Ratio{sigma->den, sigma->num};
    weight = inverseSigma * inverseSigma;
  }
  const Ratio h = weight * VarianceFactor(polynomials, x);
  point.leverage = NearestDouble(h);
  if (!doubts.scaled) {
    return;
  }
  if (sigma) {
    point.normalized = NearestDouble(e * inverseSigma);
  }
  point.standardized.reset();
  point.studentized.reset();
  point.cooksDistance.reset();
  const Ratio rest = Ratio{1, 1} - h;
  if (!variance || Sign(rest) <= 0) {
    return;
  }
  const int sign = Sign(e);
  const Ratio weightedSquare = weight * e * e;
  const Ratio r2 = weightedSquare / (*variance * rest);
  point.standardized = SignedSqrt(sign, r2);
  point.cooksDistance =
      NearestDouble(r2 * h / (rest * RatioOf(mpz_class(static_cast<long>(parameters)))));
  if (absoluteSigma) {
    point.studentized = point.standardized;
  } else if (degreesOfFreedom > 1) {
    const Ratio deleted = varianceTimesDof - weightedSquare / rest;  // times dof - 1
    if (Sign(deleted) > 0) {
      const Ratio dofLessOne = RatioOf(mpz_class(std::to_string(degreesOfFreedom - 1), 10));
      point.studentized = SignedSqrt(sign, weightedSquare * dofLessOne / (deleted * rest));
    }
  }
}

ResidualDiagnostics::ResidualDiagnostics(const OrthogonalBasis& basis,
                                         const FitPolynomials& polynomials, const ErrorModel& model,
                                         bool exactOnly)
    : bounded_(std::make_unique<Bounded>()), exact_(std::make_unique<Exact>()) {
  const int order = polynomials.order;
  const Recurrence recurrence = RecurrenceOf(basis, order);
  const std::optional<mpq_class> variance =
      model.factor && *model.factor > 0 ? model.factor : std::nullopt;
  const mpz_class dof(std::to_string(model.degreesOfFreedom), 10);
  const int parameters = LastTerm(basis, order) + 1;

  Bounded& b = *bounded_;
  b.lowestPower = recurrence.lowestPower;
  b.scaleExponent = recurrence.scaleExponent;
  SetBall(b.centre, recurrence.centre);
  for (const auto& [from, to] :
       {std::pair{&recurrence.alpha, &b.alpha}, std::pair{&recurrence.beta, &b.beta},
        std::pair{&recurrence.inverseNorms, &b.inverseNorms},
        std::pair{&recurrence.projections, &b.projections}}) {
    for (const Ratio& q : *from) {
      to->emplace_back();
      SetBall(to->back(), MpqOf(q));
    }
  }
  b.scaled = variance.has_value();
  if (variance) {
    SetBall(b.variance, *variance);
    SetBall(b.varianceTimesDof, mpq_class(*variance * dof));
    if (model.degreesOfFreedom > 1) {
      SetBall(b.inverseDofLessOne, mpq_class(1, dof - 1));
    }
  }
  b.absoluteSigma = model.absoluteSigma;
  b.degreesOfFreedom = model.degreesOfFreedom;
  b.parameters = parameters;

  Exact& e = *exact_;
  e.polynomials = polynomials;
  if (variance) {
    e.variance = RatioOf(*variance);
    e.varianceTimesDof = RatioOf(mpq_class(*variance * dof));
  }
  e.absoluteSigma = model.absoluteSigma;
  e.degreesOfFreedom = model.degreesOfFreedom;
  e.parameters = parameters;
  e.only = exactOnly;
}

ResidualDiagnostics::~ResidualDiagnostics() = default;

int ResidualDiagnostics::Parameters() const {
  return bounded_->parameters;
}

long long ResidualDiagnostics::ExactPoints() const {
  return exact_->points;
}

PointResidual ResidualDiagnostics::Of(const DecimalNumber& x, const DecimalNumber& y,
                                      const std::optional<DecimalNumber>& sigma,
                                      long long xDivisor) const {
  PointResidual point;
  Doubts doubts{true, true, true};
  if (!exact_->only) {
    Bounded& b = *bounded_;
    b.LoadX(x, xDivisor);
    b.Load(b.y, y);
    if (sigma) {
      b.Load(b.sigma, *sigma);
    }
    doubts = b.Evaluate(sigma.has_value(), point);
  }
  if (doubts.Any()) {
    std::string& text = exact_->text;
    const std::optional<Ratio> exactSigma =
        sigma ? std::optional(ExactOf(*sigma, 1, text)) : std::nullopt;
    exact_->Evaluate(ExactOf(x, xDivisor, text), ExactOf(y, 1, text), exactSigma, doubts, point);
  }
  return point;
}

PointResidual ResidualDiagnostics::Of(const mpq_class& x, const mpq_class& y,
                                      const mpq_class* sigma) const {
  PointResidual point;
  Doubts doubts{true, true, true};
  if (!exact_->only) {
    Bounded& b = *bounded_;
    SetBall(b.x, x);
    SetBall(b.y, y);
    if (sigma) {
      SetBall(b.sigma, *sigma);
    }
    doubts = b.Evaluate(sigma != nullptr, point);
  }
  if (doubts.Any()) {
    const std::optional<Ratio> exactSigma = sigma ? std::optional(RatioOf(*sigma)) : std::nullopt;
    exact_->Evaluate(RatioOf(x), RatioOf(y), exactSigma, doubts, point);
  }
  return point;
}

}  // namespace polyreg

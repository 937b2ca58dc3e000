#include "python/exact_evaluation.h"

#include <cmath>
#include <cstdint>

namespace polyreg::python {
namespace {

// The coefficients over one denominator: c_k = numerators[k] / denominator.
struct CommonForm {
  std::vector<mpz_class> numerators;
  mpz_class denominator = 1;
};

CommonForm CommonFormOf(const std::vector<Ratio>& coefficients) {
  CommonForm form;
  for (const Ratio& c : coefficients) {
    mpz_lcm(form.denominator.get_mpz_t(), form.denominator.get_mpz_t(), c.den.get_mpz_t());
  }
  for (const Ratio& c : coefficients) {
    form.numerators.push_back(c.num * (form.denominator / c.den));
  }
  return form;
}

// p(x) D 2^(s n) for x = M 2^-s, by Horner's scheme in integers.
double ValueAtDouble(const CommonForm& form, double x, mpz_class& sum, mpz_class& term) {
  const std::size_t n = form.numerators.size() - 1;
  int exponent = 0;
  const double fraction = std::frexp(x, &exponent);
  const auto mantissa = static_cast<std::int64_t>(std::ldexp(fraction, 53));
  exponent -= 53;
  const long shift = exponent < 0 ? -exponent : 0;  // x = M 2^-shift
  mpz_class m(static_cast<long>(mantissa));
  if (exponent > 0) {
    mpz_mul_2exp(m.get_mpz_t(), m.get_mpz_t(), static_cast<mp_bitcnt_t>(exponent));
  }
  sum = form.numerators[n];
  for (std::size_t k = n; k-- > 0;) {
    sum *= m;
    mpz_mul_2exp(term.get_mpz_t(), form.numerators[k].get_mpz_t(),
                 static_cast<mp_bitcnt_t>(shift * static_cast<long>(n - k)));
    sum += term;
  }
  mpz_class denominator = form.denominator;
  mpz_mul_2exp(denominator.get_mpz_t(), denominator.get_mpz_t(),
               static_cast<mp_bitcnt_t>(shift * static_cast<long>(n)));
  return NearestDouble(Ratio{sum, denominator});
}

mpq_class ExactValueAt(const std::vector<Ratio>& coefficients, const mpq_class& x) {
  mpq_class sum = 0;
  for (std::size_t k = coefficients.size(); k-- > 0;) {
    mpq_class c(coefficients[k].num, coefficients[k].den);
    c.canonicalize();
    sum = sum * x + c;
  }
  return sum;
}

double Rounded(const mpq_class& q) {
  return NearestDouble(Ratio{q.get_num(), q.get_den()});
}

}  // namespace

std::vector<double> ValuesAt(const std::vector<Ratio>& coefficients, const ExactColumn& x) {
  std::vector<double> values;
  values.reserve(x.Size());
  if (x.kind == ColumnKind::Double) {
    const CommonForm form = CommonFormOf(coefficients);
    mpz_class sum;
    mpz_class term;
    for (const double v : x.doubles) {
      values.push_back(ValueAtDouble(form, v, sum, term));
    }
    return values;
  }
  for (std::size_t i = 0; i < x.Size(); ++i) {
    values.push_back(Rounded(ExactValueAt(coefficients, x.ExactAt(i))));
  }
  return values;
}

}  // namespace polyreg::python

#include "exact/exact_moments.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "exact/work_bounds.h"

namespace polyreg {
namespace {

// Limbs, not mpz: a point adds 3 order + 3 products to the sums, and at a
// million points the mpz calls' own bookkeeping (allocation checks, sign
// handling, normalisation) would cost more than the arithmetic itself. The
// products with a one-limb factor are written out below; GMP's mpn layer
// takes the rarer ones of longer factors (numbers of more than 19 digits).

// GMP's limbs: 64 bits, or 32 (wasm32 and other 32-bit builds); whole limbs,
// with no nail bits.
constexpr int kLimbBits = GMP_LIMB_BITS;
static_assert(GMP_NAIL_BITS == 0 && (kLimbBits == 64 || kLimbBits == 32), "64- or 32-bit limbs");
static_assert(sizeof(mp_limb_t) * 8 == kLimbBits);
constexpr int kLimbDigits = kLimbBits == 64 ? 19 : 9;  // decimal digits that always fit in a limb

constexpr std::array<mp_limb_t, kLimbDigits + 1> kPowersOfTen = [] {
  std::array<mp_limb_t, kLimbDigits + 1> powers{};
  powers[0] = 1;
  for (int i = 1; i <= kLimbDigits; ++i) {
    powers[i] = powers[i - 1] * 10;
  }
  return powers;
}();

// Inline loops rather than find_first_not_of: a number read from a file has
// no leading zeros, and the call would cost more than the test.
std::string_view WithoutLeadingZeros(std::string_view digits) {
  while (!digits.empty() && digits.front() == '0') {
    digits.remove_prefix(1);
  }
  return digits;
}

bool IsZero(const DecimalNumber& number) {
  return WithoutLeadingZeros(number.integer).empty() &&
         WithoutLeadingZeros(number.fraction).empty();
}

// The arithmetic of a point on one-limb factors is written out here, inline:
// GMP's calls cost more than the few limbs they work on.
// A Wide holds the product of two limbs.
__extension__ using Wide = std::conditional_t<kLimbBits == 64, unsigned __int128, std::uint64_t>;

// v[0..n) *= factor; the new length (v has room for one limb more).
inline std::size_t MultiplyBy(mp_limb_t* v, std::size_t n, mp_limb_t factor) {
  mp_limb_t carry = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Wide t = static_cast<Wide>(v[i]) * factor + carry;
    v[i] = static_cast<mp_limb_t>(t);
    carry = static_cast<mp_limb_t>(t >> kLimbBits);
  }
  if (carry != 0) {
    v[n++] = carry;
  }
  return n;
}

using WideLimbs = std::vector<Wide>;

mpz_class LimbsToMpz(const std::vector<mp_limb_t>& limbs) {
  mpz_class value;
  if (!limbs.empty()) {
    mpz_import(value.get_mpz_t(), limbs.size(), -1, sizeof(mp_limb_t), 0, 0, limbs.data());
  }
  return value;
}

// The value of a carry-save sum: its low halves plus its high halves a limb up.
mpz_class ToMpz(const WideLimbs& sum) {
  std::vector<mp_limb_t> low(sum.size() + 1, 0);
  std::vector<mp_limb_t> high(sum.size() + 1, 0);
  for (std::size_t i = 0; i < sum.size(); ++i) {
    low[i] = static_cast<mp_limb_t>(sum[i]);
    high[i + 1] = static_cast<mp_limb_t>(sum[i] >> kLimbBits);
  }
  return LimbsToMpz(low) + LimbsToMpz(high);
}

WideLimbs FromMpz(const mpz_class& value) {
  std::vector<mp_limb_t> limbs(mpz_size(value.get_mpz_t()));
  std::size_t count = 0;
  mpz_export(limbs.data(), &count, -1, sizeof(mp_limb_t), 0, 0, value.get_mpz_t());
  return WideLimbs(limbs.begin(), limbs.begin() + static_cast<std::ptrdiff_t>(count));
}

mpz_class PowerOfTen(unsigned long exponent) {
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), 10, exponent);
  return power;
}

// sum += v[0..n), no carries.
[[gnu::always_inline]] inline void AddInto(WideLimbs& sum, const mp_limb_t* value, std::size_t n) {
  if (sum.size() < n) {
    sum.resize(n, 0);
  }
  Wide* s = sum.data();
  for (std::size_t i = 0; i < n; ++i) {
    s[i] += value[i];
  }
}

// sum += v[0..n) * factor, each limb's product split into its two halves.
[[gnu::always_inline]] inline void AddProductInto(WideLimbs& sum, const mp_limb_t* value,
                                                  std::size_t n, mp_limb_t factor) {
  if (sum.size() < n + 1) {
    sum.resize(n + 1, 0);
  }
  Wide* s = sum.data();
  for (std::size_t i = 0; i < n; ++i) {
    const Wide t = static_cast<Wide>(value[i]) * factor;
    s[i] += static_cast<mp_limb_t>(t);
    s[i + 1] += static_cast<mp_limb_t>(t >> kLimbBits);
  }
}

// Every entry below 2^L again, the carries moved up.
void Normalise(WideLimbs& sum) {
  Wide carry = 0;
  for (Wide& entry : sum) {
    const Wide total = entry + carry;  // entry < 2^(2L - 1) and carry < 2^L: no overflow
    entry = static_cast<mp_limb_t>(total);
    carry = total >> kLimbBits;
  }
  while (carry != 0) {
    sum.push_back(static_cast<mp_limb_t>(carry));
    carry >>= kLimbBits;
  }
}

// Leaves out the high zero limbs of a product of n limbs.
std::size_t Normalised(const mp_limb_t* value, std::size_t n) {
  while (n > 0 && value[n - 1] == 0) {
    --n;
  }
  return n;
}

// Signed integers of limbs compared: below 0 when a < b.
int CompareSigned(bool aNegative, const mp_limb_t* a, std::size_t an, bool bNegative,
                  const mp_limb_t* b, std::size_t bn) {
  aNegative = aNegative && an > 0;
  bNegative = bNegative && bn > 0;
  if (aNegative != bNegative) {
    return aNegative ? -1 : 1;
  }
  int magnitude = 0;
  if (an != bn) {
    magnitude = an < bn ? -1 : 1;
  } else {
    for (std::size_t i = an; i-- > 0;) {
      if (a[i] != b[i]) {
        magnitude = a[i] < b[i] ? -1 : 1;
        break;
      }
    }
  }
  return aNegative ? -magnitude : magnitude;
}

// |v| = mantissa 2^exponent, the mantissa odd (0 for v = 0): the same for
// every double of one value, as ScanDecimal's digits are for a decimal.
struct Dyadic {
  bool negative = false;
  std::uint64_t mantissa = 0;
  int exponent = 0;
};

Dyadic DyadicOf(double v) {
  if (v == 0) {
    return {};
  }
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(v), &exponent);  // in [0.5, 1)
  auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  exponent -= 53;
  const int zeros = __builtin_ctzll(mantissa);
  return {v < 0, mantissa >> zeros, exponent + zeros};
}

// mantissa 2^shift as limbs (shift >= 0), none for 0.
void ShiftedInteger(std::uint64_t mantissa, int shift, std::vector<mp_limb_t>& out) {
  out.clear();
  if (mantissa == 0) {
    return;
  }
  assert(shift >= 0);
  out.assign(static_cast<std::size_t>(shift / kLimbBits), 0);
  const int bits = shift % kLimbBits;
  // mantissa 2^bits as the two 64-bit words high:low, in limbs of L bits.
  const std::uint64_t low = mantissa << bits;
  const std::uint64_t high = bits > 0 ? mantissa >> (64 - bits) : 0;
  for (const std::uint64_t word : {low, high}) {
    for (int at = 0; at < 64; at += kLimbBits) {
      out.push_back(static_cast<mp_limb_t>(word >> at));
    }
  }
  while (out.back() == 0) {
    out.pop_back();  // stops at the mantissa's top limb, which is not 0
  }
}

}  // namespace

MomentAccumulator::MomentAccumulator(int order, MomentUnit unit)
    : order_(order),
      unit_(unit),
      xPowers_(static_cast<std::size_t>(2 * order + 1)),
      xyPowers_(static_cast<std::size_t>(order + 1)) {
  assert(order >= 0);
}

std::string DecimalKey(const DecimalNumber& number) {
  const std::string digits = SignificantDigits(number);
  if (digits.empty()) {
    return "0";
  }
  const std::size_t last = digits.find_last_not_of('0');
  const long exponent = number.exponent + static_cast<long>(digits.size() - 1 - last);
  std::string key = number.negative ? "-" : "";
  key.append(digits, 0, last + 1).append("e").append(std::to_string(exponent));
  return key;
}

std::string RationalKey(const mpq_class& value) {
  mpz_class den = value.get_den();
  // den = 2^a 5^b: value = n 10^-max(a, b) for a whole n.
  const auto twos =
      static_cast<long>(mpz_remove(den.get_mpz_t(), den.get_mpz_t(), mpz_class(2).get_mpz_t()));
  const auto fives =
      static_cast<long>(mpz_remove(den.get_mpz_t(), den.get_mpz_t(), mpz_class(5).get_mpz_t()));
  if (den != 1) {
    return value.get_str(10);
  }
  const long decimals = std::max(twos, fives);
  mpz_class scaled = value.get_num();
  mpz_class factor;
  mpz_ui_pow_ui(factor.get_mpz_t(), 2, static_cast<unsigned long>(decimals - twos));
  scaled *= factor;
  mpz_ui_pow_ui(factor.get_mpz_t(), 5, static_cast<unsigned long>(decimals - fives));
  scaled *= factor;
  const std::string digits = mpz_class(abs(scaled)).get_str(10);
  DecimalNumber number;
  number.negative = scaled < 0;
  number.integer = digits;
  number.exponent = static_cast<int>(-decimals);
  return DecimalKey(number);
}

std::string SignificantDigits(const DecimalNumber& number) {
  std::string digits;
  digits.reserve(number.integer.size() + number.fraction.size());
  digits.append(number.integer).append(number.fraction);
  digits.erase(0, std::min(digits.size(), digits.find_first_not_of('0')));
  return digits;
}

mpz_class MomentAccumulator::PowerOfBase(unsigned long exponent) const {
  if (unit_ == MomentUnit::Decimal) {
    return PowerOfTen(exponent);
  }
  mpz_class power = 1;
  mpz_mul_2exp(power.get_mpz_t(), power.get_mpz_t(), exponent);
  return power;
}

void MomentAccumulator::Rescale(Sum& sum, unsigned long power) const {
  if (power == 0) {
    return;
  }
  const mpz_class factor = PowerOfBase(power);
  sum.positive = FromMpz(ToMpz(sum.positive) * factor);
  sum.negative = FromMpz(ToMpz(sum.negative) * factor);
}

void MomentAccumulator::NormaliseAll() {
  FoldGathered();
  for (std::vector<Sum>* sums : {&xPowers_, &xyPowers_}) {
    for (Sum& sum : *sums) {
      Normalise(sum.positive);
      Normalise(sum.negative);
    }
  }
  for (Sum* sum : {&y_, &ySquare_}) {
    Normalise(sum->positive);
    Normalise(sum->negative);
  }
}

// A finer scale of x: every sum of X^k is worth 10^(k d) times more units.
void MomentAccumulator::RaiseXScale(int scale) {
  FoldGathered();
  const unsigned long d = static_cast<unsigned long>(scale - xScale_);
  // Every sum times 10^(k d): its limbs times the factor's, counted with the
  // heavy points (as rare as finer units are).
  for (std::size_t k = 0; k < xPowers_.size(); ++k) {
    const double limbs =
        static_cast<double>(xPowers_[k].positive.size() + xPowers_[k].negative.size());
    heavyWork_ += limbs * (static_cast<double>(k * d) * 3.3219280948873623 / 64 + 1);
  }
  for (std::size_t k = 0; k < xPowers_.size(); ++k) {
    Rescale(xPowers_[k], k * d);
  }
  for (std::size_t k = 0; k < xyPowers_.size(); ++k) {
    Rescale(xyPowers_[k], k * d);
  }
  for (Signed* bound : {&least_, &greatest_}) {
    if (!bound->magnitude.empty()) {
      const mpz_class value = LimbsToMpz(bound->magnitude) * PowerOfBase(d);
      bound->magnitude.assign(mpz_limbs_read(value.get_mpz_t()),
                              mpz_limbs_read(value.get_mpz_t()) + mpz_size(value.get_mpz_t()));
    }
  }
  xScale_ = scale;
}

void MomentAccumulator::RaiseYScale(int scale) {
  FoldGathered();
  const unsigned long d = static_cast<unsigned long>(scale - yScale_);
  for (Sum& sum : xyPowers_) {
    Rescale(sum, d);
  }
  Rescale(y_, d);
  Rescale(ySquare_, 2 * d);
  yScale_ = scale;
}

void MomentAccumulator::ToInteger(const DecimalNumber& number, int scale, Limbs& out) {
  out.clear();
  std::string_view integer = number.integer;
  std::string_view fraction = number.fraction;
  integer = WithoutLeadingZeros(integer);
  if (integer.empty()) {
    fraction = WithoutLeadingZeros(fraction);
  }
  const std::size_t count = integer.size() + fraction.size();
  if (count == 0) {
    return;
  }
  const int shift = scale + number.exponent;
  if (count <= kLimbDigits) {
    mp_limb_t value = 0;
    for (const char c : integer) {
      value = value * 10 + static_cast<mp_limb_t>(c - '0');
    }
    for (const char c : fraction) {
      value = value * 10 + static_cast<mp_limb_t>(c - '0');
    }
    if (count + static_cast<std::size_t>(shift) <= kLimbDigits) {
      // The common number: below 10^kLimbDigits at the unit too, one limb.
      out.push_back(value * kPowersOfTen[static_cast<std::size_t>(shift)]);
      return;
    }
    out.push_back(value);
  } else {
    digitValues_.assign(integer).append(fraction);
    for (char& c : digitValues_) {
      c = static_cast<char>(c - '0');
    }
    out.resize(count / kLimbDigits + 2);
    const mp_size_t n =
        mpn_set_str(out.data(), reinterpret_cast<unsigned char*>(digitValues_.data()), count, 10);
    out.resize(static_cast<std::size_t>(n));
  }
  for (int left = shift; left > 0; left -= kLimbDigits) {
    const mp_limb_t factor = kPowersOfTen[static_cast<std::size_t>(std::min(left, kLimbDigits))];
    out.push_back(0);
    out.resize(MultiplyBy(out.data(), out.size() - 1, factor));
  }
}

// The first order + 1 distinct x are enough to tell whether the points
// determine a polynomial of the order, and which they are.
void MomentAccumulator::CountDistinct(const DecimalNumber& x) {
  std::string key = DecimalKey(x);
  if (std::find(distinct_.begin(), distinct_.end(), key) == distinct_.end()) {
    distinct_.push_back(std::move(key));
  }
}

void MomentAccumulator::TakeRange(bool negative, const Limbs& magnitude) {
  const auto set = [&](Signed& bound) {
    bound.negative = negative && !magnitude.empty();
    bound.magnitude.assign(magnitude.begin(), magnitude.end());
  };
  if (count_ == 1) {
    set(least_);
    set(greatest_);
    return;
  }
  const auto compare = [&](const Signed& bound) {
    return CompareSigned(negative, magnitude.data(), magnitude.size(), bound.negative,
                         bound.magnitude.data(), bound.magnitude.size());
  };
  if (compare(least_) < 0) {
    set(least_);
  } else if (compare(greatest_) > 0) {
    set(greatest_);
  }
}

void MomentAccumulator::Add(const DecimalNumber& x, const DecimalNumber& y) {
  assert(unit_ == MomentUnit::Decimal);
  ++count_;
  const bool xZero = IsZero(x);
  const bool yZero = IsZero(y);
  if (!xZero && -x.exponent > xScale_) {
    RaiseXScale(-x.exponent);
  }
  if (!yZero && -y.exponent > yScale_) {
    RaiseYScale(-y.exponent);
  }
  if (distinct_.size() < static_cast<std::size_t>(order_) + 1) {
    CountDistinct(x);
  }
  yInt_.clear();
  if (!yZero) {
    ToInteger(y, yScale_, yInt_);
  }
  x_.clear();
  if (!xZero) {
    ToInteger(x, xScale_, x_);
  }
  AddIntegers(x.negative && !xZero, y.negative && !yZero);
}

void MomentAccumulator::Add(double x, double y) {
  assert(unit_ == MomentUnit::Binary && std::isfinite(x) && std::isfinite(y));
  ++count_;
  const Dyadic dx = DyadicOf(x);
  const Dyadic dy = DyadicOf(y);
  if (dx.mantissa != 0 && -dx.exponent > xScale_) {
    RaiseXScale(-dx.exponent);
  }
  if (dy.mantissa != 0 && -dy.exponent > yScale_) {
    RaiseYScale(-dy.exponent);
  }
  if (distinctDoubles_.size() < static_cast<std::size_t>(order_) + 1 &&
      std::find(distinctDoubles_.begin(), distinctDoubles_.end(), x) == distinctDoubles_.end()) {
    distinctDoubles_.push_back(x);
  }
  ShiftedInteger(dy.mantissa, dy.exponent + yScale_, yInt_);
  ShiftedInteger(dx.mantissa, dx.exponent + xScale_, x_);
  AddIntegers(dx.negative, dy.negative);
}

bool MomentAccumulator::Overworked() const {
  return heavyWork_ > kMostHeavyWork;
}

std::size_t MomentAccumulator::XLimbs() const {
  return std::max(least_.magnitude.size(), greatest_.magnitude.size());
}

void MomentAccumulator::AddIntegers(bool xNegative, bool yNegative) {
  const std::size_t xn = x_.size();
  const std::size_t yn = yInt_.size();
  if (xn != workXLimbs_ || yn != workYLimbs_) {  // the same for most points
    workXLimbs_ = xn;
    workYLimbs_ = yn;
    pointWork_ = PointWork(order_, xn, yn);
  }
  if (pointWork_ > kLightPointWork) {
    heavyWork_ += pointWork_;
  }
  // A point adds less than 2^(L + 1) to an entry, which holds 2^(2L).
  constexpr std::int64_t kNormaliseEvery = std::int64_t{1} << (kLimbBits / 2);
  if (count_ % kNormaliseEvery == 0) {
    NormaliseAll();
  }
  if (xn <= 1 && yn <= 1) {
    GatherOneLimbPoint(xNegative, yNegative);
    return;
  }
  const mp_limb_t one = 1;
  AddInto(xPowers_[0].positive, &one, 1);
  const bool yZero = yInt_.empty();
  if (!yZero) {
    AddInto(yNegative ? y_.negative : y_.positive, yInt_.data(), yn);
    if (yn == 1) {
      AddProductInto(ySquare_.positive, yInt_.data(), 1, yInt_[0]);
    } else {
      if (product_.size() < 2 * yn) {
        product_.resize(2 * yn);
      }
      mpn_sqr(product_.data(), yInt_.data(), static_cast<mp_size_t>(yn));
      AddInto(ySquare_.positive, product_.data(), Normalised(product_.data(), 2 * yn));
    }
    AddInto(yNegative ? xyPowers_[0].negative : xyPowers_[0].positive, yInt_.data(), yn);
  }
  TakeRange(xNegative, x_);
  if (x_.empty() || order_ == 0) {
    return;
  }
  const std::size_t most = xn * static_cast<std::size_t>(2 * order_) + 2;
  if (power_.size() < most) {
    power_.resize(most);
    next_.resize(most);
  }
  if (product_.size() < most + yn + 1) {
    product_.resize(most + yn + 1);
  }
  std::copy(x_.begin(), x_.end(), power_.begin());
  AddPowersFrom(1, xn, xNegative, yNegative);
}

// The gathered sums: target t is sum x^t for t <= 2 order, then sum y x^k
// (t = 2 order + 1 + k), sum y and sum y^2.
MomentAccumulator::Sum& MomentAccumulator::Target(std::size_t t) {
  const std::size_t powers = xPowers_.size();
  if (t < powers) {
    return xPowers_[t];
  }
  if (t < powers + xyPowers_.size()) {
    return xyPowers_[t - powers];
  }
  return t == powers + xyPowers_.size() ? y_ : ySquare_;
}

// Entries enough for every sum of one-limb x and y: x^k has at most k limbs
// and y x^k k + 1, and the two-limb powers write two and three entries.
void MomentAccumulator::LayOutGathered() {
  const std::size_t powers = xPowers_.size();
  const std::size_t targets = powers + xyPowers_.size() + 2;
  std::size_t at = 0;
  for (std::size_t t = 0; t < targets; ++t) {
    std::size_t capacity = 1;
    if (t == targets - 1) {
      capacity = 2;  // y^2
    } else if (t > 0 && t < powers) {
      capacity = std::max<std::size_t>(t, 2);
    } else if (t > powers && t < targets - 2) {
      capacity = std::max<std::size_t>(t - powers + 1, 3);
    }
    for (int sign = 0; sign < 2; ++sign) {
      gathered_.at.push_back(at);
      at += capacity;
    }
  }
  gathered_.entries.assign(at, 0);
  gathered_.length.assign(2 * targets, 0);
  const std::size_t most = static_cast<std::size_t>(2 * order_) + 2;  // x^(2 order) and a limb
  if (power_.size() < most) {
    power_.resize(most);
    next_.resize(most);
  }
}

// The gathered entries added into the Sums' vectors, which take the
// lengths the points would have given them added one by one.
void MomentAccumulator::FoldGathered() {
  for (std::size_t i = 0; i < gathered_.length.size(); ++i) {
    const std::size_t length = gathered_.length[i];
    if (length == 0) {
      continue;
    }
    Sum& sum = Target(i / 2);
    WideLimbs& limbs = i % 2 == 0 ? sum.positive : sum.negative;
    if (limbs.size() < length) {
      limbs.resize(length, 0);
    }
    Wide* entries = gathered_.entries.data() + gathered_.at[i];
    for (std::size_t j = 0; j < length; ++j) {
      limbs[j] += entries[j];
      entries[j] = 0;
    }
    gathered_.length[i] = 0;
  }
}

// The common point, x and y of a limb each (or 0): its terms added to the
// gathered entries as AddInto and AddProductInto add them to the vectors
// (the same entries, the lengths kept to give the vectors), with no length
// to check and nothing to allocate; the powers of x in registers while they
// fit in one limb and in two, then in power_.
void MomentAccumulator::GatherOneLimbPoint(bool xNegative, bool yNegative) {
  if (gathered_.entries.empty()) {
    LayOutGathered();
  }
  Wide* const entries = gathered_.entries.data();
  const std::size_t* const at = gathered_.at.data();
  std::size_t* const length = gathered_.length.data();
  // Stored only when it grows: a store at every point would cost more.
  const auto grow = [length](std::size_t i, std::size_t n) {
    if (length[i] < n)
      length[i] = n;
  };
  const std::size_t powers = xPowers_.size();
  const std::size_t products = powers + xyPowers_.size();  // sum y's target
  entries[at[0]] += 1;
  grow(0, 1);
  const bool yZero = yInt_.empty();
  const mp_limb_t y = yZero ? 0 : yInt_[0];
  if (!yZero) {
    const std::size_t sign = yNegative ? 1 : 0;
    for (const std::size_t i : {2 * products + sign, 2 * powers + sign}) {
      entries[at[i]] += y;
      grow(i, 1);
    }
    const Wide square = static_cast<Wide>(y) * y;
    Wide* const squares = entries + at[2 * products + 2];
    squares[0] += static_cast<mp_limb_t>(square);
    squares[1] += static_cast<mp_limb_t>(square >> kLimbBits);
    grow(2 * products + 2, 2);
  }
  TakeRange(xNegative, x_);
  if (x_.empty() || order_ == 0) {
    return;
  }
  const mp_limb_t x = x_[0];
  const std::size_t xyPowers = yZero ? 0 : xyPowers_.size();
  // Where the sum of x^k of this point's sign goes, and that of y x^k.
  const auto powerAt = [&](std::size_t k) { return 2 * k + (xNegative && k % 2 == 1 ? 1 : 0); };
  const auto productAt = [&](std::size_t k) {
    return 2 * (powers + k) + ((xNegative && k % 2 == 1) != yNegative ? 1 : 0);
  };
  // x^k of one limb.
  std::size_t k = 1;
  mp_limb_t low = x;
  mp_limb_t high = 0;
  for (;; ++k) {
    const std::size_t i = powerAt(k);
    entries[at[i]] += low;
    grow(i, 1);
    if (k < xyPowers) {
      const std::size_t j = productAt(k);
      Wide* const product = entries + at[j];
      const Wide t = static_cast<Wide>(low) * y;
      product[0] += static_cast<mp_limb_t>(t);
      product[1] += static_cast<mp_limb_t>(t >> kLimbBits);
      grow(j, 2);
    }
    if (k + 1 == powers) {
      return;
    }
    const Wide next = static_cast<Wide>(low) * x;
    low = static_cast<mp_limb_t>(next);
    high = static_cast<mp_limb_t>(next >> kLimbBits);
    if (high != 0) {
      break;
    }
  }
  // x^k of two limbs.
  for (++k;; ++k) {
    const std::size_t i = powerAt(k);
    Wide* const sum = entries + at[i];
    sum[0] += low;
    sum[1] += high;
    grow(i, 2);
    if (k < xyPowers) {
      const std::size_t j = productAt(k);
      Wide* const product = entries + at[j];
      const Wide lowProduct = static_cast<Wide>(low) * y;
      const Wide highProduct = static_cast<Wide>(high) * y;
      product[0] += static_cast<mp_limb_t>(lowProduct);
      product[1] += static_cast<mp_limb_t>(lowProduct >> kLimbBits);
      product[1] += static_cast<mp_limb_t>(highProduct);
      product[2] += static_cast<mp_limb_t>(highProduct >> kLimbBits);
      grow(j, 3);
    }
    if (k + 1 == powers) {
      return;
    }
    const Wide lowTimes = static_cast<Wide>(low) * x;
    const Wide highTimes = static_cast<Wide>(high) * x + (lowTimes >> kLimbBits);
    low = static_cast<mp_limb_t>(lowTimes);
    high = static_cast<mp_limb_t>(highTimes);
    if ((highTimes >> kLimbBits) != 0) {
      power_[0] = low;
      power_[1] = high;
      power_[2] = static_cast<mp_limb_t>(highTimes >> kLimbBits);
      break;
    }
  }
  // x^k of three limbs and more.
  std::size_t pn = 3;
  for (++k;; ++k) {
    const std::size_t i = powerAt(k);
    Wide* const sum = entries + at[i];
    for (std::size_t l = 0; l < pn; ++l) {
      sum[l] += power_[l];
    }
    grow(i, pn);
    if (k < xyPowers) {
      const std::size_t j = productAt(k);
      Wide* const product = entries + at[j];
      for (std::size_t l = 0; l < pn; ++l) {
        const Wide t = static_cast<Wide>(power_[l]) * y;
        product[l] += static_cast<mp_limb_t>(t);
        product[l + 1] += static_cast<mp_limb_t>(t >> kLimbBits);
      }
      grow(j, pn + 1);
    }
    if (k + 1 == powers) {
      return;
    }
    pn = MultiplyBy(power_.data(), pn, x);
  }
}

// The sums of x^j (and y x^j) for j = k .. 2 order, x^k in power_[0..pn).
void MomentAccumulator::AddPowersFrom(std::size_t k, std::size_t pn, bool xNegative,
                                      bool yNegative) {
  const std::size_t xn = x_.size();
  const std::size_t yn = yInt_.size();
  const bool yZero = yInt_.empty();
  for (;; ++k) {
    const bool negative = xNegative && k % 2 == 1;
    Sum& sum = xPowers_[k];
    AddInto(negative ? sum.negative : sum.positive, power_.data(), pn);
    if (k < xyPowers_.size() && !yZero) {
      Sum& xy = xyPowers_[k];
      WideLimbs& target = negative != yNegative ? xy.negative : xy.positive;
      if (yn == 1) {
        AddProductInto(target, power_.data(), pn, yInt_[0]);
      } else {
        if (pn >= yn) {
          mpn_mul(product_.data(), power_.data(), static_cast<mp_size_t>(pn), yInt_.data(),
                  static_cast<mp_size_t>(yn));
        } else {
          mpn_mul(product_.data(), yInt_.data(), static_cast<mp_size_t>(yn), power_.data(),
                  static_cast<mp_size_t>(pn));
        }
        AddInto(target, product_.data(), Normalised(product_.data(), pn + yn));
      }
    }
    if (k + 1 == xPowers_.size()) {
      return;
    }
    if (xn == 1) {
      pn = MultiplyBy(power_.data(), pn, x_[0]);
    } else {
      mpn_mul(next_.data(), power_.data(), static_cast<mp_size_t>(pn), x_.data(),
              static_cast<mp_size_t>(xn));
      pn = Normalised(next_.data(), pn + xn);
      std::swap(power_, next_);
    }
  }
}

IntegerMoments MomentAccumulator::Moments() const {
  if (std::any_of(gathered_.length.begin(), gathered_.length.end(),
                  [](std::size_t length) { return length != 0; })) {
    MomentAccumulator folded = *this;
    folded.FoldGathered();
    return folded.Moments();
  }
  const auto value = [](const Sum& sum) -> mpz_class {
    return ToMpz(sum.positive) - ToMpz(sum.negative);
  };
  IntegerMoments moments;
  moments.order = order_;
  for (const Sum& sum : xPowers_) {
    moments.xPowerSums.push_back(value(sum));
  }
  for (const Sum& sum : xyPowers_) {
    moments.xyPowerSums.push_back(value(sum));
  }
  moments.ySum = value(y_);
  moments.ySquareSum = value(ySquare_);
  moments.xScale = {1, PowerOfBase(static_cast<unsigned long>(xScale_))};
  moments.yScale = {1, PowerOfBase(static_cast<unsigned long>(yScale_))};
  moments.count = count_;
  moments.distinctX = static_cast<int>(distinct_.size() + distinctDoubles_.size());
  if (moments.distinctX < order_ + 1) {
    moments.distinctValues = distinct_;
    for (const double x : distinctDoubles_) {
      moments.distinctValues.push_back(RationalKey(mpq_class(x)));
    }
    std::sort(moments.distinctValues.begin(), moments.distinctValues.end());
  }
  const auto signedValue = [](const Signed& bound) -> mpz_class {
    const mpz_class magnitude = LimbsToMpz(bound.magnitude);
    return bound.negative ? mpz_class(-magnitude) : magnitude;
  };
  moments.xLeast = signedValue(least_);
  moments.xGreatest = signedValue(greatest_);
  return moments;
}

}  // namespace polyreg

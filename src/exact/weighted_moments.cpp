#include "exact/weighted_moments.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

namespace polyreg {
namespace {

// The largest unit of which both are whole multiples: gcd(p/q, r/s) =
// gcd(p, r) / lcm(q, s).
mpq_class CommonUnit(const mpq_class& a, const mpq_class& b) {
  mpz_class num;
  mpz_class den;
  mpz_gcd(num.get_mpz_t(), a.get_num_mpz_t(), b.get_num_mpz_t());
  mpz_lcm(den.get_mpz_t(), a.get_den_mpz_t(), b.get_den_mpz_t());
  mpq_class unit(num, den);
  unit.canonicalize();
  return unit;
}

mpz_class Whole(const mpq_class& q) {
  assert(q.get_den() == 1);
  return q.get_num();
}

mpz_class PowerOf(const mpz_class& base, int exponent) {
  mpz_class power;
  mpz_pow_ui(power.get_mpz_t(), base.get_mpz_t(), static_cast<unsigned long>(exponent));
  return power;
}

// The sums of `m` in the units (x, y, w), each a whole fraction of m's own.
IntegerMoments InUnits(const IntegerMoments& m, const mpq_class& x, const mpq_class& y,
                       const mpq_class& w) {
  const mpz_class fx = Whole(MpqOf(m.xScale) / x);
  const mpz_class fy = Whole(MpqOf(m.yScale) / y);
  const mpz_class fw = Whole(MpqOf(m.weightScale) / w);
  IntegerMoments out = m;
  for (std::size_t k = 0; k < m.xPowerSums.size(); ++k) {
    out.xPowerSums[k] = m.xPowerSums[k] * fw * PowerOf(fx, static_cast<int>(k));
  }
  for (std::size_t k = 0; k < m.xyPowerSums.size(); ++k) {
    out.xyPowerSums[k] = m.xyPowerSums[k] * fw * fy * PowerOf(fx, static_cast<int>(k));
  }
  out.ySum = m.ySum * fw * fy;
  out.ySquareSum = m.ySquareSum * fw * fy * fy;
  out.xScale = {x.get_num(), x.get_den()};
  out.yScale = {y.get_num(), y.get_den()};
  out.weightScale = {w.get_num(), w.get_den()};
  return out;
}

}  // namespace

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

IntegerMoments MergeMoments(const std::vector<IntegerMoments>& parts) {
  assert(!parts.empty());
  // One common unit for all, so that each part is rescaled once.
  mpq_class x = MpqOf(parts[0].xScale);
  mpq_class y = MpqOf(parts[0].yScale);
  mpq_class w = MpqOf(parts[0].weightScale);
  for (const IntegerMoments& part : parts) {
    x = CommonUnit(x, MpqOf(part.xScale));
    y = CommonUnit(y, MpqOf(part.yScale));
    w = CommonUnit(w, MpqOf(part.weightScale));
  }
  IntegerMoments merged = InUnits(parts[0], x, y, w);
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const IntegerMoments other = InUnits(parts[i], x, y, w);
    for (std::size_t k = 0; k < merged.xPowerSums.size(); ++k) {
      merged.xPowerSums[k] += other.xPowerSums[k];
    }
    for (std::size_t k = 0; k < merged.xyPowerSums.size(); ++k) {
      merged.xyPowerSums[k] += other.xyPowerSums[k];
    }
    merged.ySum += other.ySum;
    merged.ySquareSum += other.ySquareSum;
    merged.count += other.count;
  }
  return merged;
}

WeightedMomentAccumulator::WeightedMomentAccumulator(int order, std::size_t mostGroups)
    : order_(order), mostGroups_(std::max<std::size_t>(1, mostGroups)) {
  folded_ = MomentAccumulator(order).Moments();
}

void WeightedMomentAccumulator::Add(const DecimalNumber& x, const DecimalNumber& y,
                                    const DecimalNumber& sigma) {
  ++count_;
  if (distinct_.size() < static_cast<std::size_t>(order_) + 1) {
    std::string key = DecimalKey(x);
    if (std::find(distinct_.begin(), distinct_.end(), key) == distinct_.end()) {
      distinct_.push_back(std::move(key));
    }
  }
  const std::string key = DecimalKey(sigma);
  auto found = index_.find(key);
  if (found == index_.end()) {
    if (groups_.size() >= mostGroups_) {
      Fold();
    }
    // sigma = D 10^e: 1/sigma^2 = 10^(-2e) / D^2.
    const mpz_class digits(SignificantDigits(sigma), 10);
    const mpz_class power = PowerOf(10, 2 * std::abs(sigma.exponent));
    mpq_class weight = sigma.exponent >= 0 ? mpq_class(1, digits * digits * power)
                                           : mpq_class(power, digits * digits);
    weight.canonicalize();
    found = index_.emplace(key, groups_.size()).first;
    groups_.push_back({weight, MomentAccumulator(order_)});
  }
  Group& group = groups_[found->second];
  group.sums.Add(x, y);
}

void WeightedMomentAccumulator::Fold() {
  std::vector<IntegerMoments> parts;
  if (anyFolded_) {
    parts.push_back(std::move(folded_));
  }
  for (const Group& group : groups_) {
    sigmaSquares_ += mpq_class(mpz_class(static_cast<long>(group.sums.Count()))) / group.weight;
    parts.push_back(group.sums.Moments());
    parts.back().weightScale = {group.weight.get_num(), group.weight.get_den()};
  }
  if (!parts.empty()) {
    folded_ = MergeMoments(parts);
    anyFolded_ = true;
  }
  groups_.clear();
  index_.clear();
}

IntegerMoments WeightedMomentAccumulator::Moments() const {
  WeightedMomentAccumulator copy = *this;
  copy.Fold();
  IntegerMoments moments = copy.folded_;
  moments.count = count_;
  moments.distinctX = static_cast<int>(distinct_.size());
  return moments;
}

mpq_class WeightedMomentAccumulator::MeanSigmaSquare() const {
  if (count_ == 0) {
    return 1;
  }
  mpq_class sum = sigmaSquares_;  // of the groups folded
  for (const Group& group : groups_) {
    sum += mpq_class(mpz_class(static_cast<long>(group.sums.Count()))) / group.weight;
  }
  return sum / mpz_class(static_cast<long>(count_));
}

}  // namespace polyreg

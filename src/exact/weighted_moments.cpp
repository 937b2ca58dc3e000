#include "exact/weighted_moments.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "exact/work_bounds.h"

namespace polyreg {
namespace {

mpz_class PowerOf(const mpz_class& base, int exponent) {
  mpz_class power;
  mpz_pow_ui(power.get_mpz_t(), base.get_mpz_t(), static_cast<unsigned long>(exponent));
  return power;
}

}  // namespace

WeightedMomentAccumulator::WeightedMomentAccumulator(int order, std::size_t mostGroups,
                                                     MomentUnit unit)
    : order_(order), unit_(unit), mostGroups_(std::max<std::size_t>(1, mostGroups)) {
  folded_ = EmptyMoments(order, false);
}

void WeightedMomentAccumulator::Add(const DecimalNumber& x, const DecimalNumber& y,
                                    const DecimalNumber& sigma) {
  assert(unit_ == MomentUnit::Decimal);
  ++count_;
  const std::string key = DecimalKey(sigma);
  auto found = index_.find(key);
  if (found == index_.end()) {
    // sigma = D 10^e: 1/sigma^2 = 10^(-2e) / D^2.
    const mpz_class digits(SignificantDigits(sigma), 10);
    const mpz_class power = PowerOf(10, 2 * std::abs(sigma.exponent));
    mpq_class weight = sigma.exponent >= 0 ? mpq_class(1, digits * digits * power)
                                           : mpq_class(power, digits * digits);
    weight.canonicalize();
    const std::size_t group = NewGroup(weight);
    found = index_.emplace(key, group).first;
  }
  AddTo(groups_[found->second], x, y);
}

void WeightedMomentAccumulator::Add(double x, double y, double sigma) {
  assert(unit_ == MomentUnit::Binary && sigma > 0);
  ++count_;
  auto found = doubleIndex_.find(sigma);
  if (found == doubleIndex_.end()) {
    const mpq_class s(sigma);
    const std::size_t group = NewGroup(1 / (s * s));
    found = doubleIndex_.emplace(sigma, group).first;
  }
  AddTo(groups_[found->second], x, y);
}

template <typename Number>
void WeightedMomentAccumulator::AddTo(Group& group, const Number& x, const Number& y) {
  const double before = group.sums.HeavyWork();
  group.sums.Add(x, y);
  heavyWork_ += group.sums.HeavyWork() - before;
  xLimbs_ = std::max(xLimbs_, group.sums.XLimbs());
}

std::size_t WeightedMomentAccumulator::NewGroup(const mpq_class& weight) {
  if (groups_.size() >= mostGroups_) {
    Fold();
  }
  mpz_gcd(unitNumerator_.get_mpz_t(), unitNumerator_.get_mpz_t(), weight.get_num_mpz_t());
  mpz_lcm(unitDenominator_.get_mpz_t(), unitDenominator_.get_mpz_t(), weight.get_den_mpz_t());
  largestNumeratorBits_ =
      std::max(largestNumeratorBits_, static_cast<long>(mpz_sizeinbase(weight.get_num_mpz_t(), 2)));
  groups_.push_back({weight, MomentAccumulator(order_, unit_)});
  return groups_.size() - 1;
}

void WeightedMomentAccumulator::Fold() {
  std::vector<IntegerMoments> parts;
  if (anyFolded_) {
    parts.push_back(std::move(folded_));
  }
  // Each part's sums times its factor to the common unit: of WeightBits.
  const double factorLimbs = static_cast<double>(WeightBits()) / 64 + 1;
  for (const Group& group : groups_) {
    sigmaSquares_ += mpq_class(mpz_class(static_cast<long>(group.sums.Count()))) / group.weight;
    parts.push_back(group.sums.Moments());
    const IntegerMoments& part = parts.back();
    heavyWork_ += factorLimbs *
                  static_cast<double>(part.xPowerSums.size() + part.xyPowerSums.size()) *
                  static_cast<double>(mpz_size(part.xPowerSums.back().get_mpz_t()) + 1);
    parts.back().weightScale = {group.weight.get_num(), group.weight.get_den()};
  }
  if (!parts.empty()) {
    folded_ = MergeMoments(parts);
    anyFolded_ = true;
  }
  groups_.clear();
  index_.clear();
  doubleIndex_.clear();
}

IntegerMoments WeightedMomentAccumulator::Moments() const {
  WeightedMomentAccumulator copy = *this;
  copy.Fold();
  IntegerMoments moments = copy.folded_;
  moments.weighted = true;
  moments.sigmaSquareSum = copy.sigmaSquares_;
  return moments;
}

long WeightedMomentAccumulator::WeightBits() const {
  if (unitNumerator_ == 0) {
    return 0;
  }
  return static_cast<long>(mpz_sizeinbase(unitDenominator_.get_mpz_t(), 2)) +
         largestNumeratorBits_ - static_cast<long>(mpz_sizeinbase(unitNumerator_.get_mpz_t(), 2));
}

bool WeightedMomentAccumulator::Overworked() const {
  return heavyWork_ > kMostHeavyWork;
}

std::size_t WeightedMomentAccumulator::XLimbs() const {
  return xLimbs_;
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

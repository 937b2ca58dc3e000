#include "exact/moment_merge.h"

#include <algorithm>
#include <cassert>

#include "exact/least_squares.h"

namespace polyreg {
namespace {

mpq_class Exact(const Ratio& q) {
  mpq_class value(q.num, q.den);
  value.canonicalize();
  return value;
}

Ratio RatioOf(const mpq_class& q) {
  return {q.get_num(), q.get_den()};
}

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

// The sums of `m` in the units (x, y, w), each a whole fraction of m's own.
IntegerMoments InUnits(const IntegerMoments& m, const mpq_class& x, const mpq_class& y,
                       const mpq_class& w) {
  const mpz_class fx = Whole(Exact(m.xScale) / x);
  const mpz_class fy = Whole(Exact(m.yScale) / y);
  const mpz_class fw = Whole(Exact(m.weightScale) / w);
  IntegerMoments out = m;
  mpz_class power = fw;  // fw fx^k
  for (std::size_t k = 0; k < m.xPowerSums.size(); ++k) {
    out.xPowerSums[k] = m.xPowerSums[k] * power;
    if (k < m.xyPowerSums.size()) {
      out.xyPowerSums[k] = m.xyPowerSums[k] * power * fy;
    }
    power *= fx;
  }
  out.ySum = m.ySum * fw * fy;
  out.ySquareSum = m.ySquareSum * fw * fy * fy;
  out.xLeast = m.xLeast * fx;
  out.xGreatest = m.xGreatest * fx;
  out.xScale = RatioOf(x);
  out.yScale = RatioOf(y);
  out.weightScale = RatioOf(w);
  return out;
}

// The distinct x of the merge: a part that has order + 1 of them (at the
// merged order) makes the merge have as many; else the union, with each
// value once.
void MergeDistinct(std::span<const IntegerMoments> parts, IntegerMoments& merged) {
  const auto enough = static_cast<std::size_t>(merged.order) + 1;
  std::vector<std::string> values;
  for (const IntegerMoments& part : parts) {
    if (part.count > 0 && part.distinctValues.size() < static_cast<std::size_t>(part.distinctX)) {
      // Keys left out: the part had order + 1 distinct x of its own order,
      // which is at least the merged one.
      merged.distinctValues.clear();
      merged.distinctX = static_cast<int>(enough);
      return;
    }
    values.insert(values.end(), part.distinctValues.begin(), part.distinctValues.end());
  }
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  if (values.size() >= enough) {
    merged.distinctValues.clear();
    merged.distinctX = static_cast<int>(enough);
  } else {
    merged.distinctX = static_cast<int>(values.size());
    merged.distinctValues = std::move(values);
  }
}

}  // namespace

IntegerMoments EmptyMoments(int order, bool weighted) {
  IntegerMoments empty;
  empty.order = order;
  empty.xPowerSums.assign(static_cast<std::size_t>(2 * order + 1), 0);
  empty.xyPowerSums.assign(static_cast<std::size_t>(order + 1), 0);
  empty.weighted = weighted;
  return empty;
}

IntegerMoments CutToOrder(const IntegerMoments& moments, int order) {
  assert(order >= 0 && order <= moments.order);
  IntegerMoments cut = moments;
  cut.order = order;
  cut.xPowerSums.resize(static_cast<std::size_t>(2 * order + 1));
  cut.xyPowerSums.resize(static_cast<std::size_t>(order + 1));
  const auto enough = static_cast<std::size_t>(order) + 1;
  if (cut.distinctValues.size() >= enough) {
    cut.distinctValues.clear();
  }
  cut.distinctX = std::min(cut.distinctX, order + 1);
  return cut;
}

IntegerMoments MergeMoments(std::span<const IntegerMoments> parts) {
  assert(!parts.empty());
  int order = parts[0].order;
  bool weighted = false;
  std::vector<IntegerMoments> filled;  // the parts with points, cut to the merged order
  for (const IntegerMoments& part : parts) {
    order = std::min(order, part.order);
    weighted = weighted || part.weighted;
  }
  for (const IntegerMoments& part : parts) {
    assert(part.weighted == weighted);
    if (part.count > 0) {
      filled.push_back(CutToOrder(part, order));
    }
  }
  if (filled.empty()) {
    return EmptyMoments(order, weighted);
  }
  // One common unit for all, so that each part is rescaled once.
  mpq_class x = Exact(filled[0].xScale);
  mpq_class y = Exact(filled[0].yScale);
  mpq_class w = Exact(filled[0].weightScale);
  for (const IntegerMoments& part : filled) {
    x = CommonUnit(x, Exact(part.xScale));
    y = CommonUnit(y, Exact(part.yScale));
    w = CommonUnit(w, Exact(part.weightScale));
  }
  IntegerMoments merged = InUnits(filled[0], x, y, w);
  for (std::size_t i = 1; i < filled.size(); ++i) {
    const IntegerMoments other = InUnits(filled[i], x, y, w);
    for (std::size_t k = 0; k < merged.xPowerSums.size(); ++k) {
      merged.xPowerSums[k] += other.xPowerSums[k];
    }
    for (std::size_t k = 0; k < merged.xyPowerSums.size(); ++k) {
      merged.xyPowerSums[k] += other.xyPowerSums[k];
    }
    merged.ySum += other.ySum;
    merged.ySquareSum += other.ySquareSum;
    merged.count += other.count;
    merged.sigmaSquareSum += other.sigmaSquareSum;
    merged.xLeast = std::min(merged.xLeast, other.xLeast);
    merged.xGreatest = std::max(merged.xGreatest, other.xGreatest);
  }
  MergeDistinct(filled, merged);
  return merged;
}

IntegerMoments MergeMoments(const IntegerMoments& a, const IntegerMoments& b) {
  const IntegerMoments parts[] = {a, b};
  return MergeMoments(parts);
}

bool PossibleSums(const IntegerMoments& m) {
  if (m.count == 0) {
    const auto zero = [](const std::vector<mpz_class>& sums) {
      return std::all_of(sums.begin(), sums.end(), [](const mpz_class& s) { return s == 0; });
    };
    return zero(m.xPowerSums) && zero(m.xyPowerSums) && m.ySquareSum == 0 && m.xLeast == 0 &&
           m.xGreatest == 0 && m.distinctX == 0 && m.sigmaSquareSum == 0;
  }
  const mpz_class& weights = m.xPowerSums[0];
  if (m.distinctX < 1 || weights <= 0 || m.xLeast > m.xGreatest ||
      (m.order > 0 &&
       (m.xPowerSums[1] < weights * m.xLeast || m.xPowerSums[1] > weights * m.xGreatest)) ||
      m.ySum != m.xyPowerSums[0] || m.sigmaSquareSum < 0 || (m.weighted && m.sigmaSquareSum == 0)) {
    return false;
  }
  // The Gram matrix of 1, x, .., x^(size - 1) and y, eliminated: its leading
  // minors are the pivots, the last one its determinant.
  const int size = std::min(m.distinctX, m.order + 1);
  IntegerMatrix gram(size + 1, std::vector<mpz_class>(size + 1, 0));
  for (int r = 0; r < size; ++r) {
    for (int c = 0; c < size; ++c) {
      gram[r][c] = m.xPowerSums[r + c];
    }
    gram[r][size] = m.xyPowerSums[r];
  }
  gram[size][size] = m.ySquareSum;
  EliminateFractionFree(gram, size + 1, size + 1);
  for (int k = 0; k < size; ++k) {
    if (gram[k][k] <= 0) {
      return false;
    }
  }
  return gram[size][size] >= 0;
}

bool SameMoments(const IntegerMoments& a, const IntegerMoments& b) {
  const auto same = [](const Ratio& p, const Ratio& q) { return p.num == q.num && p.den == q.den; };
  return a.order == b.order && a.xPowerSums == b.xPowerSums && a.xyPowerSums == b.xyPowerSums &&
         a.ySum == b.ySum && a.ySquareSum == b.ySquareSum && same(a.xScale, b.xScale) &&
         same(a.yScale, b.yScale) && same(a.weightScale, b.weightScale) && a.count == b.count &&
         a.distinctX == b.distinctX && a.distinctValues == b.distinctValues &&
         a.xLeast == b.xLeast && a.xGreatest == b.xGreatest && a.weighted == b.weighted &&
         a.sigmaSquareSum == b.sigmaSquareSum;
}

}  // namespace polyreg

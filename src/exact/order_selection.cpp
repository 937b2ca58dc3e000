#include "exact/order_selection.h"

#include <algorithm>
#include <boost/math/constants/constants.hpp>
#include <cmath>
#include <iterator>

#include "exact/high_precision.h"
#include "exact/significance.h"

namespace polyreg {
namespace {

// Below this 1 - h_ii a point is one the fit of the others cannot do without.
constexpr double kLeverageOne = 1e-12;

// -2 log L at the maximum, from RSS > 0.
Real MinusTwoLogLikelihood(const mpq_class& rss, long long count) {
  const Real n = static_cast<double>(count);
  const Real twoPi = 2 * boost::math::constants::pi<Real>();
  return n * (log(twoPi) + log(RealOf(rss) / n) + 1);
}

// `terms`: the coefficients fitted (order + 1, or order through the origin).
void Criteria(const mpq_class& rss, long long count, long long terms, OrderRow& row) {
  if (row.exactFit) {
    return;
  }
  const long long parameters = terms + 1;
  const Real k = static_cast<double>(parameters);
  const Real deviance = MinusTwoLogLikelihood(rss, count);
  const Real n = static_cast<double>(count);
  if (count - parameters - 1 > 0) {
    const Real penalty =
        2 * k + 2 * k * (k + 1) / Real(static_cast<double>(count - parameters - 1));
    row.aicc = FaithfulDouble(deviance + penalty);
  }
  row.aic = FaithfulDouble(deviance + 2 * k);
  row.bic = FaithfulDouble(deviance + k * log(n));
}

std::optional<double> FTest(const mpq_class& lower, const mpq_class& rss, long long dof) {
  if (dof == 0) {
    return std::nullopt;
  }
  if (rss == 0) {
    return lower == 0 ? std::optional<double>() : 0.0;
  }
  const mpq_class f = (lower - rss) / (rss / mpq_class(static_cast<long>(dof)));
  return FisherTail(f, 1, dof);
}

// The first order of least value, of those that have one.
std::optional<int> Least(const std::vector<OrderRow>& rows,
                         std::optional<double> OrderRow::*field) {
  std::optional<int> best;
  std::optional<double> least;
  for (const OrderRow& row : rows) {
    const std::optional<double>& value = row.*field;
    if (value && (!least || *value < *least)) {
      least = value;
      best = row.order;
    }
  }
  return best;
}

}  // namespace

PressSums::PressSums(const OrthogonalBasis& basis)
    : fast_(FastBasisOf(basis)),
      sums_(static_cast<std::size_t>(basis.order + 1)),
      defined_(static_cast<std::size_t>(basis.order + 1), true) {}

void PressSums::Add(double x, double y, double weight) {
  const DoubleDouble w{weight, 0};
  EvaluateAllOrders(fast_, x, values_);
  for (std::size_t m = 0; m < sums_.size(); ++m) {
    const DoubleDouble rest = DoubleDouble{1, 0} - w * values_[m].leverage;
    if (rest.hi < kLeverageOne) {
      defined_[m] = false;
      continue;
    }
    const DoubleDouble deleted = (DoubleDouble{y, 0} - values_[m].value) / rest;
    sums_[m] = sums_[m] + w * deleted * deleted;
  }
}

std::optional<double> PressSums::Of(int m) const {
  const auto i = static_cast<std::size_t>(m);
  return defined_[i] ? std::optional(ToDouble(sums_[i])) : std::nullopt;
}

OrderSelection SelectOrder(const OrthogonalBasis& basis, int lowest,
                           std::span<const DataPoint> points, std::span<const double> weights) {
  if (points.empty()) {
    return SelectOrder(basis, lowest, nullptr);
  }
  PressSums press(basis);
  for (std::size_t i = 0; i < points.size(); ++i) {
    press.Add(points[i].x, points[i].y, weights.empty() ? 1.0 : weights[i]);
  }
  return SelectOrder(basis, lowest, &press);
}

OrderSelection SelectOrder(const OrthogonalBasis& basis, int lowest, const PressSums* press) {
  OrderSelection selection;
  const long long count = basis.count;
  const bool spread = basis.totalSumOfSquares > 0;
  mpq_class lowerRss;
  for (int m = lowest; m <= basis.order; ++m) {
    const mpq_class rss = ResidualSumOfSquares(basis, m);
    OrderRow row;
    row.order = m;
    row.degreesOfFreedom = std::max(0LL, count - (LastTerm(basis, m) + 1));
    row.residualSumOfSquares = NearestDouble(rss);
    row.exactFit = rss == 0;
    const long long dof = row.degreesOfFreedom;
    if (spread) {
      row.rSquared = NearestDouble(1 - rss / basis.totalSumOfSquares);
    }
    if (dof > 0) {
      const mpq_class variance = rss / mpq_class(static_cast<long>(dof));
      row.residualStandardDeviation = NearestSqrt(variance);
      if (spread && count > 1) {
        row.adjustedRSquared = NearestDouble(
            1 - variance / (basis.totalSumOfSquares /
                            mpq_class(static_cast<long>(count - 1 + basis.lowestPower))));
      }
    }
    Criteria(rss, count, LastTerm(basis, m) + 1, row);
    if (press != nullptr && dof > 0) {
      if (const std::optional<double> sum = press->Of(m)) {
        row.press = row.exactFit ? 0.0 : *sum;
      }
    }
    if (m > lowest) {
      row.fTestPValue = FTest(lowerRss, rss, dof);
    }
    lowerRss = rss;
    selection.rows.push_back(row);
  }
  for (const OrderRow& row : selection.rows) {
    if (row.exactFit && count - (LastTerm(basis, row.order) + 2) - 1 > 0) {
      selection.chosen = row.order;
      break;
    }
  }
  if (!selection.chosen) {
    selection.chosen = Least(selection.rows, &OrderRow::aicc);
  }
  selection.pressChoice = Least(selection.rows, &OrderRow::press);
  return selection;
}

std::optional<int> ChooseOrder(const OrderSelection& selection, Criterion criterion, double alpha) {
  if (!selection.chosen) {
    return std::nullopt;
  }
  const auto chosen = std::find_if(selection.rows.begin(), selection.rows.end(),
                                   [&](const OrderRow& r) { return r.order == *selection.chosen; });
  if (criterion == Criterion::kAicc || (chosen != selection.rows.end() && chosen->exactFit)) {
    return selection.chosen;
  }
  // The orders AICc could judge, those with points to spare.
  std::vector<OrderRow> judged;
  std::copy_if(selection.rows.begin(), selection.rows.end(), std::back_inserter(judged),
               [](const OrderRow& r) { return r.aicc.has_value(); });
  if (judged.empty()) {
    return selection.chosen;
  }
  if (criterion == Criterion::kF) {
    // From the top down: the first order whose own test is significant.
    for (auto row = judged.rbegin(); row != judged.rend(); ++row) {
      if (row->fTestPValue && *row->fTestPValue < alpha) {
        return row->order;
      }
    }
    return judged.front().order;
  }
  std::optional<double> OrderRow::*field = criterion == Criterion::kAic   ? &OrderRow::aic
                                           : criterion == Criterion::kBic ? &OrderRow::bic
                                                                          : &OrderRow::press;
  const std::optional<int> least = Least(judged, field);
  return least ? least : selection.chosen;
}

}  // namespace polyreg

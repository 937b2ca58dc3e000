#include "exact/order_selection.h"

#include <boost/math/constants/constants.hpp>
#include <cmath>

#include "exact/high_precision.h"
#include "exact/significance.h"

namespace polyreg {
namespace {

// Below this 1 - h_ii a point is one the fit of the others cannot do without.
constexpr long double kLeverageOne = 1e-12L;

// PRESS of every order 0 .. basis.order, in one pass over the points.
std::vector<std::optional<long double>> PressOfAllOrders(const OrthogonalBasis& basis,
                                                         std::span<const DataPoint> points,
                                                         std::span<const double> weights) {
  const FastBasis fast = FastBasisOf(basis);
  const int orders = basis.order + 1;
  std::vector<long double> sums(orders, 0);
  std::vector<bool> defined(orders, true);
  std::vector<BasisValue> values;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const long double w = weights.empty() ? 1.0L : weights[i];
    EvaluateAllOrders(fast, points[i].x, values);
    for (int m = 0; m < orders; ++m) {
      const long double rest = 1 - w * values[m].leverage;
      if (rest < kLeverageOne) {
        defined[m] = false;
        continue;
      }
      const long double deleted = (points[i].y - values[m].value) / rest;
      sums[m] += w * deleted * deleted;
    }
  }
  std::vector<std::optional<long double>> press(orders);
  for (int m = 0; m < orders; ++m) {
    if (defined[m]) {
      press[m] = sums[m];
    }
  }
  return press;
}

double Rounded(const mpq_class& q) {
  return DoubleOf(RealOf(q));
}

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
    row.aicc = DoubleOf(deviance + penalty);
  }
  row.bic = DoubleOf(deviance + k * log(n));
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

OrderSelection SelectOrder(const OrthogonalBasis& basis, int lowest,
                           std::span<const DataPoint> points, std::span<const double> weights) {
  OrderSelection selection;
  std::vector<std::optional<long double>> press;
  if (!points.empty()) {
    press = PressOfAllOrders(basis, points, weights);
  }
  const long long count = basis.count;
  const bool spread = basis.totalSumOfSquares > 0;
  mpq_class lowerRss;
  for (int m = lowest; m <= basis.order; ++m) {
    const mpq_class rss = ResidualSumOfSquares(basis, m);
    OrderRow row;
    row.order = m;
    row.degreesOfFreedom = std::max(0LL, count - (LastTerm(basis, m) + 1));
    row.residualSumOfSquares = Rounded(rss);
    row.exactFit = rss == 0;
    const long long dof = row.degreesOfFreedom;
    if (spread) {
      row.rSquared = Rounded(1 - rss / basis.totalSumOfSquares);
    }
    if (dof > 0) {
      const mpq_class variance = rss / mpq_class(static_cast<long>(dof));
      row.residualStandardDeviation = DoubleOf(sqrt(RealOf(variance)));
      if (spread && count > 1) {
        row.adjustedRSquared =
            Rounded(1 - variance / (basis.totalSumOfSquares /
                                    mpq_class(static_cast<long>(count - 1 + basis.lowestPower))));
      }
    }
    Criteria(rss, count, LastTerm(basis, m) + 1, row);
    if (!press.empty() && press[m] && dof > 0) {
      row.press = row.exactFit ? 0.0 : static_cast<double>(*press[m]);
    }
    if (m > lowest) {
      row.fTestPValue = FTest(lowerRss, rss, dof);
    }
    lowerRss = rss;
    selection.rows.push_back(row);
  }
  selection.chosen = selection.rows.front().order;
  bool exact = false;
  for (const OrderRow& row : selection.rows) {
    if (row.exactFit) {
      selection.chosen = row.order;
      exact = true;
      break;
    }
  }
  if (!exact) {
    if (const std::optional<int> least = Least(selection.rows, &OrderRow::aicc)) {
      selection.chosen = *least;
    }
  }
  selection.pressChoice = Least(selection.rows, &OrderRow::press);
  return selection;
}

}  // namespace polyreg

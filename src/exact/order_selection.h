// Which order the data supports: every order of a range fitted from the same
// sums (one orthogonal basis serves them all), with the criteria people judge
// them by, and the order of least AICc picked.
//
// The criteria, with N points, m the order, k = m + 2 parameters (the m + 1
// coefficients and the variance; m + 1 through the origin, m coefficients) and the Gaussian
// likelihood at the maximum:
//   -2 log L = N (log(2 pi) + log(RSS / N) + 1)
//   AIC = -2 log L + 2k, AICc = AIC + 2k(k + 1) / (N - k - 1), BIC = -2 log L + k log N
// (for a weighted fit RSS is chi^2 and the constant -sum log w, the same for
// every order, is left out). PRESS = sum w (r_i / (1 - h_ii))^2, the squared
// error of each point predicted by the fit of the others, from the leverages
// h_ii of the hat matrix: no refit. The F-test compares each order with the
// one below: F = (RSS_(m-1) - RSS_m) / (RSS_m / dof_m) on 1 and dof_m degrees
// of freedom.
//
// Only an order whose AICc exists (N - k - 1 > 0) can be chosen: an
// interpolant, or an order one point short of it, has none and is never
// picked, however small its RSS. Of those, an order whose RSS is exactly 0
// fits every point with points to spare: no logarithm, AICc's limit is -inf,
// and the lowest such order is picked. A criterion that does not exist (no
// degrees of freedom left, N - k - 1 <= 0 or RSS 0 for AICc, a point a fit
// cannot do without for PRESS) is empty.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "exact/data_point.h"
#include "exact/orthogonal_basis.h"

namespace polyreg {

struct OrderRow {
  int order = 0;
  long long degreesOfFreedom = 0;
  double residualSumOfSquares = 0;
  bool exactFit = false;  // RSS = 0
  std::optional<double> residualStandardDeviation;
  std::optional<double> rSquared;
  std::optional<double> adjustedRSquared;
  std::optional<double> aic;
  std::optional<double> aicc;
  std::optional<double> bic;
  std::optional<double> press;
  std::optional<double> fTestPValue;  // against order - 1; none for the lowest
};

struct OrderSelection {
  std::vector<OrderRow> rows;  // lowest .. highest order the points carry
  // Least AICc, ties to the lower order; none when no order has one.
  std::optional<int> chosen;
  std::optional<int> pressChoice;  // least PRESS, ties to the lower order
};

// PRESS of every order 0 .. basis.order, summed point by point: the points
// need not be held, a pass over them (in any number of pieces) adds each.
class PressSums {
 public:
  explicit PressSums(const OrthogonalBasis& basis);
  void Add(double x, double y, double weight);
  // Of order m, rounded; none where a point's leverage is 1.
  std::optional<double> Of(int m) const;

 private:
  FastBasis fast_;
  std::vector<DoubleDouble> sums_;  // in a fixed order: the same on every processor
  std::vector<bool> defined_;
  std::vector<BasisValue> values_;
};

// What --order auto minimises. With kF the order chosen is the lowest beyond
// which no higher order's F test (against the order below it) is significant
// at `alpha`: the lowest m such that every order above m in the range has an
// F-test p-value of at least alpha (none, where an order has no test, is not
// significant).
enum class Criterion { kAicc, kAic, kBic, kPress, kF };

// The order `criterion` chooses from the table, among the orders AICc can
// judge (those with an AICc: the others are never chosen, whatever the
// criterion): an exact fit chosen by the table stays chosen (it has no
// likelihood to compare), else the least value of the criterion, ties to the
// lower order, or the table's choice where no order has one; none where the
// table chose none.
std::optional<int> ChooseOrder(const OrderSelection& selection, Criterion criterion, double alpha);

// The orders lowest .. basis.order; PRESS from `press` (summed over every
// point with the same basis), empty without it.
OrderSelection SelectOrder(const OrthogonalBasis& basis, int lowest, const PressSums* press);

// The same from points held, with their weights (none: all 1).
OrderSelection SelectOrder(const OrthogonalBasis& basis, int lowest,
                           std::span<const DataPoint> points, std::span<const double> weights);

}  // namespace polyreg

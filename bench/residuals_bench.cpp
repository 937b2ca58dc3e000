// The diagnostics of one point (exact/residuals.h), as --residuals makes them
// for every point: the bounded evaluation and, beside it, the exact one it
// falls back to, on a logger's points (x with 4 decimals, y with 6) at orders
// 1, 3 and 10, unweighted and weighted.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "exact/exact_moments.h"
#include "exact/fit_intervals.h"
#include "exact/fit_polynomials.h"
#include "exact/least_squares.h"
#include "exact/orthogonal_basis.h"
#include "exact/residuals.h"

namespace polyreg {
namespace {

struct Point {
  std::string x, y, sigma;  // digits only: x / 10^4, y / 10^6, sigma / 10^2
};

DecimalNumber Decimal(const std::string& digits, int decimals) {
  DecimalNumber number;
  number.integer = std::string_view(digits).substr(0, digits.size() - decimals);
  number.fraction = std::string_view(digits).substr(digits.size() - decimals);
  number.exponent = -decimals;
  return number;
}

struct Data {
  std::vector<Point> points;
  IntegerMoments moments;
};

// 10^4 points of bench/logger_file.sh's kind.
const Data& LoggerData(bool weighted) {
  static Data data[2];
  Data& d = data[weighted ? 1 : 0];
  if (!d.points.empty()) {
    return d;
  }
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(0, 1);
  MomentAccumulator sums(10, MomentUnit::Decimal);
  for (int i = 0; i < 10000; ++i) {
    const double x = 10 * unit(random);
    const double noise = (unit(random) + unit(random) + unit(random) - 1.5) / 2;
    const double y = 1.5 + 0.8 * x - 0.3 * x * x + 0.02 * x * x * x + noise;
    Point p{std::to_string(static_cast<long>(x * 1e4) + 10000),
            std::to_string(static_cast<long>(y * 1e6) + 100000000),
            std::to_string(10 + static_cast<long>(unit(random) * 90))};
    d.points.push_back(p);
  }
  for (const Point& p : d.points) {
    sums.Add(Decimal(p.x, 4), Decimal(p.y, 6));
  }
  d.moments = sums.Moments();
  return d;
}

void Diagnostics(benchmark::State& state, bool exactOnly) {
  const int order = static_cast<int>(state.range(0));
  const Data& data = LoggerData(false);
  const auto basis = OrthogonalBasisOf(data.moments, order);
  const auto solution = SolveLeastSquares(data.moments, order);
  const ResidualDiagnostics diagnostics(*basis, FitPolynomialsOf(*solution),
                                        ErrorModelOf(*basis, order, false, 1), exactOnly);
  std::size_t i = 0;
  for (auto _ : state) {
    const Point& p = data.points[i++ % data.points.size()];
    benchmark::DoNotOptimize(diagnostics.Of(Decimal(p.x, 4), Decimal(p.y, 6), std::nullopt));
  }
  state.counters["exact"] = static_cast<double>(diagnostics.ExactPoints());
}

void BM_Residuals(benchmark::State& state) {
  Diagnostics(state, false);
}
void BM_ResidualsExactly(benchmark::State& state) {
  Diagnostics(state, true);
}
BENCHMARK(BM_Residuals)->Arg(1)->Arg(3)->Arg(10);
BENCHMARK(BM_ResidualsExactly)->Arg(1)->Arg(3)->Arg(10);

}  // namespace
}  // namespace polyreg

BENCHMARK_MAIN();

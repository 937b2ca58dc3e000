// The fit report: the exact reference and the statistics of a 50-point fit of
// order 10 (at most 5 ms), and the report's document.
#include <benchmark/benchmark.h>

#include <vector>

#include "report/fit_analysis.h"
#include "report/report_json.h"

namespace polyreg {
namespace {

// 50 points on a cubic with a little noise; x = 0.2 j - 5 has full 53-bit
// significands, the largest integers the exact arithmetic meets.
std::vector<DataPoint> FiftyPoints() {
  std::vector<DataPoint> points;
  for (int j = 1; j <= 50; ++j) {
    const double x = 0.2 * j - 5;
    points.push_back({x, 1 + x - 0.5 * x * x + 0.1 * x * x * x + 0.01 * ((j * 7) % 5 - 2)});
  }
  return points;
}

void BM_AnalyseFit(benchmark::State& state) {
  const std::vector<DataPoint> points = FiftyPoints();
  const int order = static_cast<int>(state.range(0));
  const std::vector<double> screen(static_cast<std::size_t>(order) + 1, 1.0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(AnalyseFit(points, order, screen));
  }
}
BENCHMARK(BM_AnalyseFit)->Arg(2)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_ReportJson(benchmark::State& state) {
  ReportedFit fit;
  fit.points = FiftyPoints();
  fit.order = 10;
  fit.coefficients = std::vector<double>(11, 1.0);
  fit.analysis = AnalyseFit(fit.points, fit.order, *fit.coefficients);
  const std::vector<ReportedFit> fits(20, fit);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReportJson(fits, "0"));
  }
}
BENCHMARK(BM_ReportJson)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace polyreg

BENCHMARK_MAIN();

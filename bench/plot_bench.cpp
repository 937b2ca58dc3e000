// The plot of a fit of 50 points at order 10, rendered to memory in each format.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "plot/plot_file.h"

namespace polyreg {
namespace {

PlotInput FiftyPointsOrderTen() {
  PlotInput input;
  for (int j = 1; j <= 50; ++j) {
    const double x = 0.2 * j - 5;
    input.points.push_back({x, std::sin(x) + 0.01 * ((j * 7) % 5 - 2)});
  }
  input.order = 10;
  input.coefficients =
      std::vector<double>{0, 1, 0, -1.0 / 6, 0, 1.0 / 120, 0, -1.0 / 5040, 0, 0, 0};
  input.referenceCoefficients = input.coefficients;
  (*input.referenceCoefficients)[10] = 1e-9;  // visibly apart at the ends
  input.xMin = -5.05;
  input.xMax = 5.3;
  input.rSquared = 0.9998;
  input.residualStandardDeviation = 0.0123;
  input.warnings = {"coefficient 10 has only 4 trusted digits"};
  return input;
}

void BM_RenderPlot(benchmark::State& bench) {
  const PlotInput input = FiftyPointsOrderTen();
  const auto format = static_cast<PlotFormat>(bench.range(0));
  for (auto _ : bench) {
    std::string error;
    benchmark::DoNotOptimize(RenderPlot(input, format, error));
  }
}
BENCHMARK(BM_RenderPlot)
    ->ArgName("svg0_pdf1_png2")
    ->Arg(static_cast<int>(PlotFormat::Svg))
    ->Arg(static_cast<int>(PlotFormat::Pdf))
    ->Arg(static_cast<int>(PlotFormat::Png))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace polyreg

BENCHMARK_MAIN();

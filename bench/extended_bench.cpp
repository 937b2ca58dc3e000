// The x87 extended format in software against the native long double, an
// operation at a time: chains of dependent operations on a table of values as
// the fit and the curve make them, each result stored to a double.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <random>

#include "extended/soft_extended.h"

namespace polyreg {
namespace {

constexpr std::size_t kValues = 1024;

std::array<double, kValues> Values() {
  std::mt19937_64 random(1);
  std::uniform_real_distribution<double> uniform(-10, 10);
  std::array<double, kValues> values{};
  for (double& value : values) {
    value = uniform(random);
  }
  return values;
}

// a + b * c and (a - b) / c, each stored: the two shapes of the program's
// expressions.
template <typename T>
void BM_MultiplyAdd(benchmark::State& bench) {
  const auto values = Values();
  double sum = 0;
  for (auto _ : bench) {
    for (std::size_t i = 0; i + 1 < kValues; ++i) {
      sum = static_cast<double>(T{sum} * 0.5 + T{values[i]} * values[i + 1]);
    }
    benchmark::DoNotOptimize(sum);
  }
  bench.SetItemsProcessed(bench.iterations() * (kValues - 1) * 3);
}
BENCHMARK(BM_MultiplyAdd<long double>);
BENCHMARK(BM_MultiplyAdd<SoftExtended>);

template <typename T>
void BM_Divide(benchmark::State& bench) {
  const auto values = Values();
  double quotient = 1;
  for (auto _ : bench) {
    for (std::size_t i = 0; i + 1 < kValues; ++i) {
      quotient = static_cast<double>((T{values[i]} - quotient) / (T{values[i + 1]} + 20));
    }
    benchmark::DoNotOptimize(quotient);
  }
  bench.SetItemsProcessed(bench.iterations() * (kValues - 1) * 3);
}
BENCHMARK(BM_Divide<long double>);
BENCHMARK(BM_Divide<SoftExtended>);

}  // namespace
}  // namespace polyreg

BENCHMARK_MAIN();

// The plot of a fit of 50 points at order 10, rendered to memory in each
// format; and the whole fit in one command, the report and the plot included.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "plot/plot_file.h"

extern char** environ;

namespace polyreg {
namespace {

// 50 points near a sine.
PlotPoint Point(int j) {
  const double x = 0.2 * j - 5;
  return {x, std::sin(x) + 0.01 * ((j * 7) % 5 - 2)};
}

PlotInput FiftyPointsOrderTen() {
  PlotInput input;
  for (int j = 1; j <= 50; ++j) {
    input.points.push_back(Point(j));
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
  input.warnings = {
      "1 of the 11 coefficients keeps fewer than 6 of its 16 printed digits: coefficient 10 (4.0 "
      "digits); the condition number of the normal matrix is 2.5e+28"};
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

// polyreg --points data.csv --order 10 --report fit.json --plot fit.svg
//   < /dev/null > /dev/null, timed from the start to the end of the process,
// with the plot in each format.
void BM_FitInOneCommand(benchmark::State& bench) {
  constexpr const char* kExtensions[] = {".svg", ".pdf", ".png"};
  const std::string base = "/tmp/polyreg_bench_plot-" + std::to_string(getpid());
  {
    std::ofstream data(base + ".csv");
    for (int j = 1; j <= 50; ++j) {
      data << Point(j).x << "," << Point(j).y << "\n";
    }
  }
  const std::string points = base + ".csv", report = base + ".json",
                    plot = base + kExtensions[bench.range(0)];
  char program[] = POLYREG_PROGRAM;
  const char* argv[] = {program,    "--points",     points.c_str(), "--order",    "10",
                        "--report", report.c_str(), "--plot",       plot.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  for (auto _ : bench) {
    pid_t pid = -1;
    int status = -1;
    if (posix_spawn(&pid, program, &actions, nullptr, const_cast<char* const*>(argv), environ) !=
            0 ||
        waitpid(pid, &status, 0) != pid || status != 0) {
      bench.SkipWithError("the program failed");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  for (const std::string& file : {points, report, plot}) {
    std::remove(file.c_str());
  }
}
BENCHMARK(BM_FitInOneCommand)
    ->ArgName("svg0_pdf1_png2")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace polyreg

BENCHMARK_MAIN();

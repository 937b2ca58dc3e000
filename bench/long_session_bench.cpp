// A long redirected session of the real program, 3,000 refits and 10,000 Y
// evaluations, alone and with --report and --plot: the side files may cost at
// most as much again as the session (each fit serialised once, the files
// written at the key waits that wait and at the end, not after every fit).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace polyreg {
namespace {

constexpr int kRefits = 3000;
constexpr int kEvaluations = 10000;

// Ten points, order 1, then refit after refit (orders 1 to 4 in turn), with the
// evaluations spread over them; E at the end.
std::string LongSessionKeys() {
  std::string keys;
  for (int j = 1; j <= 10; ++j) {
    keys += std::to_string(j) + "," + std::to_string((j * j) % 7) + "\n";
  }
  keys += "0,0\n1\n ";
  int evaluations = 0;
  for (int refit = 1; refit <= kRefits; ++refit) {
    for (; evaluations * kRefits < refit * kEvaluations; ++evaluations) {
      keys.append("y").append(std::to_string(evaluations % 10)).append(".5\n");
    }
    keys.append("o").append(std::to_string(refit % 4 + 1)).append("\n ");
  }
  return keys + "e";
}

void BM_LongSession(benchmark::State& bench) {
  const bool files = bench.range(0) != 0;
  const std::string base = "/tmp/polyreg_bench_long-" + std::to_string(getpid());
  const std::string keys = base + ".keys", report = base + ".json", plot = base + ".svg";
  std::ofstream(keys) << LongSessionKeys();
  char program[] = POLYREG_PROGRAM;
  std::vector<const char*> argv = {program};
  if (files) {
    argv.insert(argv.end(), {"--report", report.c_str(), "--plot", plot.c_str()});
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, keys.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  for (auto _ : bench) {
    pid_t pid = -1;
    int status = -1;
    if (posix_spawn(&pid, program, &actions, nullptr, const_cast<char* const*>(argv.data()),
                    environ) != 0 ||
        waitpid(pid, &status, 0) != pid || status != 0) {
      bench.SkipWithError("the program failed");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  for (const std::string& file : {keys, report, plot}) {
    std::remove(file.c_str());
  }
}
BENCHMARK(BM_LongSession)
    ->ArgName("report_and_plot")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace polyreg

BENCHMARK_MAIN();

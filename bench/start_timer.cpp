// Times whole runs of short programs, as bench/startup.sh compares them: each
// command is started directly (no shell whose own start would have to be
// estimated and taken off), its standard input from a file and its output to
// /dev/null, and the commands take turns in blocks of runs, so that a change
// in the machine's load falls on all of them alike.
//
// Usage: bench_start_timer RUNS WARMUP NAME INPUT PROGRAM [ARGUMENT]... ";" ...
// (RUNS timed runs of each command, in 10 blocks, each block after WARMUP
// untimed runs.)
// Prints, for each command, the median, the 10th and 90th percentiles and the
// mean wall time and the median processor time (user + system), in
// milliseconds, as a Markdown table; then one line "median NAME MS" each, for
// the script to read.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kBlocks = 10;

struct Command {
  std::string name;
  std::string input;
  std::vector<char*> argv;  // ends in nullptr
  std::vector<double> wall;
  std::vector<double> processor;
};

double Milliseconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
}

// One run; false when the program could not start or did not exit with 0.
bool RunOnce(Command& command, bool timed) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, command.input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int failed =
      posix_spawnp(&pid, command.argv[0], &actions, nullptr, command.argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    std::fprintf(stderr, "cannot start %s: %s\n", command.argv[0], std::strerror(failed));
    return false;
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s did not exit with status 0\n", command.name.c_str());
    return false;
  }
  if (timed) {
    command.wall.push_back(wall.count());
    command.processor.push_back(Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime));
  }
  return true;
}

double Quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  const double at = q * static_cast<double>(values.size() - 1);
  const auto below = static_cast<std::size_t>(at);
  const std::size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (at - static_cast<double>(below)) * (values[above] - values[below]);
}

std::vector<Command> ParseCommands(int argc, char** argv) {
  std::vector<Command> commands;
  for (int i = 3; i + 2 < argc;) {
    Command command{argv[i], argv[i + 1], {}, {}, {}};
    for (i += 2; i < argc && std::strcmp(argv[i], ";") != 0; ++i) {
      command.argv.push_back(argv[i]);
    }
    ++i;  // the ";"
    command.argv.push_back(nullptr);
    commands.push_back(std::move(command));
  }
  return commands;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Command> commands = ParseCommands(argc, argv);
  if (argc < 6 || commands.empty() || std::atoi(argv[1]) < 1) {
    std::fprintf(stderr, "usage: %s RUNS WARMUP NAME INPUT PROGRAM [ARGUMENT]... ; ...\n", argv[0]);
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const int warmup = std::max(0, std::atoi(argv[2]));
  // Blocks of consecutive runs of one command, after a warm-up of its own
  // (another program's run, gnuplot's above all, leaves the caches cold for
  // whatever follows); the commands take turns block by block.
  const int blocks = std::min(runs, kBlocks);
  for (int block = 0; block < blocks; ++block) {
    for (Command& command : commands) {
      const int timed = runs / blocks + (block < runs % blocks ? 1 : 0);
      for (int run = 0; run < warmup + timed; ++run) {
        if (!RunOnce(command, run >= warmup)) {
          return 1;
        }
      }
    }
  }
  std::printf("| Command | Median [ms] | 10%% [ms] | 90%% [ms] | Mean [ms] | CPU median [ms] |\n");
  std::printf("|:---|---:|---:|---:|---:|---:|\n");
  for (const Command& command : commands) {
    const double mean = std::accumulate(command.wall.begin(), command.wall.end(), 0.0) /
                        static_cast<double>(command.wall.size());
    std::printf("| %s | %.2f | %.2f | %.2f | %.2f | %.2f |\n", command.name.c_str(),
                Quantile(command.wall, 0.5), Quantile(command.wall, 0.1),
                Quantile(command.wall, 0.9), mean, Quantile(command.processor, 0.5));
  }
  for (const Command& command : commands) {
    std::printf("median %s %.4f\n", command.name.c_str(), Quantile(command.wall, 0.5));
  }
}

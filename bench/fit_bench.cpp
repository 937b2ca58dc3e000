// The fit, a whole redirected session of the real program, and the processor
// time the program uses while it waits for a key.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "harness/headless_pc.h"
#include "support/process_cpu.h"
#include "workflow/routines.h"

extern char** environ;

namespace polyreg {
namespace {

// 50 points on a cubic with a little noise.
WorkflowState FiftyPoints(int order) {
  WorkflowState state;
  state.PointCount = kMaxPoints;
  for (int j = 1; j <= kMaxPoints; ++j) {
    const double x = 0.2 * j - 5;
    state.PointTable.x[j] = x;
    state.PointTable.y[j] = 1 + x - 0.5 * x * x + 0.1 * x * x * x + 0.01 * ((j * 7) % 5 - 2);
  }
  state.FitOrder = static_cast<std::int16_t>(order);
  state.RhsColumn = static_cast<std::int16_t>(order + 1);
  return state;
}

void BM_FitPolynomial(benchmark::State& bench) {
  harness::HeadlessPc<HeadlessFrontend> tm;
  const WorkflowState points = FiftyPoints(static_cast<int>(bench.range(0)));
  for (auto _ : bench) {
    WorkflowState state = points;
    FitPolynomial(tm.services, state);
    benchmark::DoNotOptimize(state.NormalMatrix);
  }
}
BENCHMARK(BM_FitPolynomial)->Arg(1)->Arg(3)->Arg(10);

// The session of bench/startup.sh inside this process, without the program's
// start: 49 points, order 10, the graph and 100 evaluations, keys redirected.
std::string StartupSessionKeys() {
  std::string keys;
  char line[64];
  for (int i = 1; i <= 49; ++i) {
    const double x = (i - 25) / 10.0;
    const double y = 1 + x - 0.5 * x * x + 0.1 * x * x * x + 0.01 * ((i * 7) % 5 - 2);
    keys.append(line, std::snprintf(line, sizeof line, "%.2f,%.4f\r", x, y));
  }
  keys += "0,0\r10\r ";
  for (int i = 1; i <= 100; ++i) {
    keys.append(line, std::snprintf(line, sizeof line, "y%.3f\r", (i - 50) / 20.0));
  }
  return keys + "e";
}

void BM_SessionInProcess(benchmark::State& bench) {
  const std::string keys = StartupSessionKeys();
  for (auto _ : bench) {
    harness::HeadlessPc<HeadlessFrontend> pc({true, true}, true);
    pc.Type(keys);
    pc.RunWorkflow();
    const std::string& transcript = pc.frontend.transcript();
    if (transcript.find("Y (  2.5 ) =") == std::string::npos) {
      bench.SkipWithError("the session did not reach its last evaluation");
      return;
    }
  }
}
BENCHMARK(BM_SessionInProcess)->Unit(benchmark::kMicrosecond);

// The real program with standard input and output on pipes.
struct Child {
  pid_t pid = -1;
  int input = -1;   // the program's standard input
  int output = -1;  // its transcript
};

Child Spawn() {
  std::signal(SIGPIPE, SIG_IGN);  // a program that has ended leaves its input unread
  std::array<int, 2> toChild{};
  std::array<int, 2> fromChild{};
  if (pipe(toChild.data()) != 0 || pipe(fromChild.data()) != 0) {
    return {};
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, toChild[1]);
  posix_spawn_file_actions_addclose(&actions, fromChild[0]);
  char program[] = POLYREG_PROGRAM;
  char* argv[] = {program, nullptr};
  Child child;
  if (posix_spawn(&child.pid, program, &actions, nullptr, argv, environ) != 0) {
    child.pid = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  close(toChild[0]);
  close(fromChild[1]);
  child.input = toChild[1];
  child.output = fromChild[0];
  return child;
}

void Send(const Child& child, const std::string& text) {
  if (write(child.input, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    std::perror("polyreg input");
  }
}

// Reads the transcript until `marker` has appeared; false if the program ends
// or shows nothing for ten seconds first.
bool ReadUntil(const Child& child, const std::string& marker) {
  std::string seen;
  std::array<char, 4096> bytes{};
  while (seen.find(marker) == std::string::npos) {
    pollfd ready{child.output, POLLIN, 0};
    if (poll(&ready, 1, 10'000) <= 0) {
      return false;
    }
    const ssize_t count = read(child.output, bytes.data(), bytes.size());
    if (count <= 0) {
      return false;
    }
    seen.append(bytes.data(), static_cast<std::size_t>(count));
  }
  return true;
}

void Drain(const Child& child) {
  std::array<char, 4096> bytes{};
  while (read(child.output, bytes.data(), bytes.size()) > 0) {
  }
}

double WaitForExit(const Child& child) {
  int status = 0;
  rusage usage{};
  while (wait4(child.pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

constexpr const char* kPoints = "1,2\n2,4\n3,6\n4,8.5\n5,9\n0,0\n";

// The program reaches "Press Any Key", then its input stays open and silent for
// three seconds: a wait that rests costs no measurable processor time.
void BM_ProcessorTimeWhileWaitingForAKey(benchmark::State& bench) {
  using namespace std::chrono_literals;
  for (auto _ : bench) {
    const Child child = Spawn();
    if (child.pid < 0) {
      bench.SkipWithError("cannot start " POLYREG_PROGRAM);
      return;
    }
    Send(child, std::string(kPoints) + "2\n");
    if (!ReadUntil(child, "Graph and the Y Computations ...")) {
      kill(child.pid, SIGKILL);
      WaitForExit(child);
      bench.SkipWithError("the program did not reach its key wait");
      return;
    }
    const double before = bench::ProcessCpuSeconds(child.pid);
    std::this_thread::sleep_for(3s);
    const double during = bench::ProcessCpuSeconds(child.pid) - before;
    Send(child, "ge");
    close(child.input);
    Drain(child);
    close(child.output);
    const double total = WaitForExit(child);
    bench.counters["wait_cpu_ms"] = during * 1e3;
    bench.counters["run_cpu_ms"] = total * 1e3;
  }
}
BENCHMARK(BM_ProcessorTimeWhileWaitingForAKey)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A whole session from start to exit: points, order, the key for the graph,
// evaluations under the graph, the end.
void BM_ScriptedSession(benchmark::State& bench) {
  std::string script;
  for (int j = 1; j <= 40; ++j) {
    script += std::to_string(0.25 * j) + "," + std::to_string(0.5 * j * j - 3 * j + 1) + "\n";
  }
  script += "0,0\n3\ng";
  for (int j = 0; j < 5; ++j) {
    script += 'y';
    script += std::to_string(j);
    script += ".5\n";
  }
  script += "e";
  for (auto _ : bench) {
    const Child child = Spawn();
    if (child.pid < 0) {
      bench.SkipWithError("cannot start " POLYREG_PROGRAM);
      return;
    }
    Send(child, script);
    close(child.input);
    Drain(child);
    close(child.output);
    WaitForExit(child);
  }
}
BENCHMARK(BM_ScriptedSession)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace polyreg

BENCHMARK_MAIN();

// Processor time of another process, for the benchmarks that measure what a
// waiting program costs.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <istream>
#include <sstream>
#include <string>

namespace polyreg::bench {

// User plus system time of a running process so far, in seconds (from /proc,
// so at the resolution of the clock tick).
inline double ProcessCpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14 || i == 15) {  // utime, stime
      ticks += std::stol(field);
    }
  }
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace polyreg::bench

#include "plot/date_ticks.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace polyreg {
namespace {

using std::chrono::sys_days;
using std::chrono::year_month_day;

constexpr double kDay = 86400;

enum class Kind { Seconds, Months, Years };

struct Step {
  Kind kind;
  long long size;  // seconds, months or years
};

// Seconds since 1970 to the civil date and the seconds into its day.
year_month_day DateOf(double seconds, double& inDay) {
  const double days = std::floor(seconds / kDay);
  inDay = seconds - days * kDay;
  return year_month_day{sys_days{std::chrono::days{static_cast<long long>(days)}}};
}

double SecondsOf(int year, unsigned month) {
  const year_month_day date{std::chrono::year{year}, std::chrono::month{month},
                            std::chrono::day{1}};
  return static_cast<double>(sys_days(date).time_since_epoch().count()) * kDay;
}

// The ticks of one step in [low, high] (seconds), at most `most` + 1.
std::vector<double> TicksOf(const Step& step, double low, double high, int most) {
  std::vector<double> ticks;
  if (step.kind == Kind::Seconds) {
    const double size = static_cast<double>(step.size);
    for (double at = std::ceil(low / size) * size;
         at <= high && static_cast<int>(ticks.size()) <= most; at += size) {
      ticks.push_back(at);
    }
    return ticks;
  }
  double inDay = 0;
  const year_month_day start = DateOf(low, inDay);
  long long months = static_cast<long long>(static_cast<int>(start.year())) * 12 +
                     static_cast<unsigned>(start.month()) - 1;
  const long long every = step.kind == Kind::Months ? step.size : 12 * step.size;
  months = (months + every - 1) / every * every;  // years >= 0: no negative remainders
  for (; static_cast<int>(ticks.size()) <= most; months += every) {
    const double at =
        SecondsOf(static_cast<int>(months / 12), static_cast<unsigned>(months % 12) + 1);
    if (at > high) {
      break;
    }
    if (at >= low) {
      ticks.push_back(at);
    }
  }
  return ticks;
}

std::vector<Step> Steps() {
  std::vector<Step> steps;
  for (const long long seconds :
       {1,    2,    5,    10,    15,    30,    60,    120,    300,    600,   900,
        1800, 3600, 7200, 10800, 21600, 43200, 86400, 172800, 432000, 864000}) {
    steps.push_back({Kind::Seconds, seconds});
  }
  for (const long long months : {1, 2, 3, 6}) {
    steps.push_back({Kind::Months, months});
  }
  for (long long power = 1; power <= 1000; power *= 10) {
    for (const long long mantissa : {1, 2, 5}) {
      steps.push_back({Kind::Years, mantissa * power});
    }
  }
  return steps;
}

std::string Label(const Step& step, double seconds, bool oneDay) {
  double inDay = 0;
  const year_month_day date = DateOf(seconds, inDay);
  const int year = static_cast<int>(date.year());
  const unsigned month = static_cast<unsigned>(date.month());
  const unsigned day = static_cast<unsigned>(date.day());
  const long long second = std::llround(inDay);
  char text[64];
  if (step.kind == Kind::Years) {
    std::snprintf(text, sizeof text, "%04d", year);
  } else if (step.kind == Kind::Months) {
    std::snprintf(text, sizeof text, "%04d-%02u", year, month);
  } else if (step.size % 86400 == 0) {
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", year, month, day);
  } else if (step.size < 60) {
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", second / 3600, second / 60 % 60,
                  second % 60);
  } else if (oneDay) {
    std::snprintf(text, sizeof text, "%02lld:%02lld", second / 3600, second / 60 % 60);
  } else {
    std::snprintf(text, sizeof text, "%02u-%02u %02lld:%02lld", month, day, second / 3600,
                  second / 60 % 60);
  }
  return text;
}

}  // namespace

DateTicks NiceDateTicks(double low, double high, const PlotDateAxis& axis, int maxTicks) {
  const double from = axis.originSeconds + low * axis.unitSeconds;
  const double to = axis.originSeconds + high * axis.unitSeconds;
  DateTicks ticks;
  // Years 0 to 9999, as the data's dates.
  if (!(from >= SecondsOf(0, 1) && to < SecondsOf(10000, 1))) {
    return ticks;
  }
  double inDay = 0;
  const bool oneDay = DateOf(from, inDay) == DateOf(to, inDay);
  for (const Step& step : Steps()) {
    const std::vector<double> at = TicksOf(step, from, to, maxTicks);
    if (static_cast<int>(at.size()) > maxTicks) {
      continue;
    }
    if (at.size() < 2 && step.kind == Kind::Seconds && step.size == 1) {
      return ticks;
    }
    for (const double seconds : at) {
      ticks.values.push_back((seconds - axis.originSeconds) / axis.unitSeconds);
      ticks.texts.push_back(Label(step, seconds, oneDay));
    }
    return ticks;
  }
  return ticks;
}

}  // namespace polyreg

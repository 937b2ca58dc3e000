#include "fit/iso_time.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace polyreg {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The number of `count` digits at text[at], advancing `at`; -1 if they are not.
int Digits(std::string_view text, std::size_t& at, std::size_t count) {
  if (text.size() < at + count) {
    return -1;
  }
  int value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = text[at + i];
    if (!IsDigit(c)) {
      return -1;
    }
    value = value * 10 + (c - '0');
  }
  at += count;
  return value;
}

bool Take(std::string_view text, std::size_t& at, char c) {
  if (at < text.size() && text[at] == c) {
    ++at;
    return true;
  }
  return false;
}

// The offset east of UTC in seconds at text[at] ("Z", "+hh:mm", "+hhmm",
// "+hh"), or none when it does not read.
std::optional<long long> Offset(std::string_view text, std::size_t& at) {
  if (Take(text, at, 'Z') || Take(text, at, 'z')) {
    return 0;
  }
  const bool west = at < text.size() && text[at] == '-';
  if (!Take(text, at, '+') && !Take(text, at, '-')) {
    return std::nullopt;
  }
  const int hours = Digits(text, at, 2);
  int minutes = 0;
  if (at < text.size()) {
    Take(text, at, ':');
    minutes = Digits(text, at, 2);
  }
  if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59) {
    return std::nullopt;
  }
  const long long offset = hours * 3600LL + minutes * 60LL;
  return west ? -offset : offset;
}

}  // namespace

// By hand: GCC 12's library has the calendar of std::chrono but not its
// parse, and strptime knows neither fractions of a second nor offsets.
std::optional<Instant> ParseIsoTime(std::string_view text) {
  std::size_t at = 0;
  const int year = Digits(text, at, 4);
  const bool dashes = Take(text, at, '-');
  const int month = Digits(text, at, 2);
  const bool dash = Take(text, at, '-');
  const int day = Digits(text, at, 2);
  if (year < 0 || !dashes || !dash || month < 0 || day < 0) {
    return std::nullopt;
  }
  const std::chrono::year_month_day date{std::chrono::year{year},
                                         std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  if (!date.ok()) {
    return std::nullopt;
  }
  Instant instant;
  instant.seconds = std::chrono::sys_days(date).time_since_epoch().count() * 86400LL;
  if (at == text.size()) {
    return instant;
  }
  if (!Take(text, at, 'T') && !Take(text, at, 't') && !Take(text, at, ' ')) {
    return std::nullopt;
  }
  const int hours = Digits(text, at, 2);
  const bool colon = Take(text, at, ':');
  const int minutes = Digits(text, at, 2);
  int seconds = 0;
  if (hours < 0 || hours > 23 || !colon || minutes < 0 || minutes > 59) {
    return std::nullopt;
  }
  if (Take(text, at, ':')) {
    seconds = Digits(text, at, 2);
    if (seconds < 0 || seconds > 59) {
      return std::nullopt;
    }
    if (Take(text, at, '.') || Take(text, at, ',')) {
      const std::size_t start = at;
      while (at < text.size() && IsDigit(text[at])) {
        ++at;
      }
      if (at == start || at - start > kMostSecondDigits) {
        return std::nullopt;
      }
      instant.fraction = text.substr(start, at - start);
    }
  }
  instant.seconds += hours * 3600LL + minutes * 60LL + seconds;
  if (at < text.size()) {
    const std::optional<long long> offset = Offset(text, at);
    if (!offset || at != text.size()) {
      return std::nullopt;
    }
    instant.seconds -= *offset;
  }
  return instant;
}

bool LooksLikeDate(std::string_view text) {
  return text.size() > 4 && IsDigit(text[0]) && IsDigit(text[1]) && IsDigit(text[2]) &&
         IsDigit(text[3]) && text[4] == '-';
}

std::string IsoText(const Instant& instant) {
  const long long days =
      instant.seconds >= 0 ? instant.seconds / 86400 : -((-instant.seconds + 86399) / 86400);
  const long long inDay = instant.seconds - days * 86400;
  const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  std::string out = text;
  if (inDay == 0 && instant.fraction.empty()) {
    return out;
  }
  std::snprintf(text, sizeof text, "T%02lld:%02lld:%02lld", inDay / 3600, inDay / 60 % 60,
                inDay % 60);
  out += text;
  if (!instant.fraction.empty()) {
    out += "." + instant.fraction;
  }
  return out + "Z";
}

const char* TimeUnitName(TimeUnit unit) {
  switch (unit) {
    case TimeUnit::Hours:
      return "hours";
    case TimeUnit::Seconds:
      return "seconds";
    case TimeUnit::Years:
      return "years";
    case TimeUnit::Days:
      break;
  }
  return "days";
}

std::optional<TimeUnit> TimeUnitOf(std::string_view name) {
  for (const TimeUnit unit :
       {TimeUnit::Days, TimeUnit::Hours, TimeUnit::Seconds, TimeUnit::Years}) {
    if (name == TimeUnitName(unit)) {
      return unit;
    }
  }
  return std::nullopt;
}

long long UnitSeconds(TimeUnit unit) {
  switch (unit) {
    case TimeUnit::Hours:
      return 3600;
    case TimeUnit::Seconds:
      return 1;
    case TimeUnit::Years:
      return 31'557'600;
    case TimeUnit::Days:
      break;
  }
  return 86'400;
}

void SecondsSince(const Instant& instant, const Instant& origin, std::string& digits,
                  DecimalNumber& number) {
  // Both in units of 10^-places s: under 2^127 (10^12 s at most, 10^18
  // units a second).
  __extension__ using Wide = __int128;
  const std::size_t places = std::max(instant.fraction.size(), origin.fraction.size());
  const auto units = [places](const Instant& at) {
    Wide value = at.seconds;
    for (std::size_t i = 0; i < places; ++i) {
      value = value * 10 + (i < at.fraction.size() ? at.fraction[i] - '0' : 0);
    }
    return value;
  };
  Wide difference = units(instant) - units(origin);
  number.negative = difference < 0;
  difference = difference < 0 ? -difference : difference;
  digits.clear();
  do {
    digits.push_back(static_cast<char>('0' + static_cast<int>(difference % 10)));
    difference /= 10;
  } while (difference != 0);
  std::reverse(digits.begin(), digits.end());
  number.integer = digits;
  number.fraction = {};
  number.exponent = -static_cast<int>(places);
}

}  // namespace polyreg

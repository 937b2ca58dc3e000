// An x axis of dates: ticks at calendar steps, labelled in UTC.
#include "plot/date_ticks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace polyreg {
namespace {

TEST(DateTicks, CalendarStepsLabelledAsDates) {
  constexpr double k1958 = -371174400;  // 1958-03-29T00:00:00Z
  constexpr double k2024 = 1714566600;  // 2024-05-01T12:30:00Z
  struct Case {
    const char* what;
    double low, high;  // in the axis's units
    PlotDateAxis axis;
    std::vector<std::string> texts;
  };
  const std::vector<Case> cases = {
      {"eleven years of days", -10, 4200, {k1958, 86400}, {"1960", "1962", "1964", "1966", "1968"}},
      {"months",
       0,
       200,
       {k1958, 86400},
       {"1958-04", "1958-05", "1958-06", "1958-07", "1958-08", "1958-09", "1958-10"}},
      {"days",
       0,
       5.5,
       {k1958, 86400},
       {"1958-03-29", "1958-03-30", "1958-03-31", "1958-04-01", "1958-04-02", "1958-04-03"}},
      {"hours of one day", -0.1, 4.8, {k2024, 3600}, {"13:00", "14:00", "15:00", "16:00", "17:00"}},
      {"hours over midnight",
       10,
       14,
       {k2024, 3600},
       {"05-01 22:30", "05-01 23:00", "05-01 23:30", "05-02 00:00", "05-02 00:30", "05-02 01:00",
        "05-02 01:30", "05-02 02:00", "05-02 02:30"}},
      {"seconds", 0, 4, {k2024, 1}, {"12:30:00", "12:30:01", "12:30:02", "12:30:03", "12:30:04"}},
      {"two centuries in years",
       -200,
       50,
       {k1958, 31557600},
       {"1800", "1850", "1900", "1950", "2000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DateTicks ticks = NiceDateTicks(c.low, c.high, c.axis, 9);
    EXPECT_EQ(ticks.texts, c.texts);
    ASSERT_EQ(ticks.values.size(), ticks.texts.size());
    for (const double value : ticks.values) {
      EXPECT_GE(value, c.low);
      EXPECT_LE(value, c.high);
    }
  }
  // The first tick of the months sits on 1958-04-01: 3 days after the origin.
  EXPECT_EQ(NiceDateTicks(0, 200, {k1958, 86400}, 9).values.front(), 3);
  // Less than two seconds: no date ticks (the axis falls back to numbers).
  EXPECT_TRUE(NiceDateTicks(0, 0.5, {k2024, 1}, 9).values.empty());
}

}  // namespace
}  // namespace polyreg

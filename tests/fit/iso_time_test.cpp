// Dates and times in ISO 8601 form, read exactly and written back.
#include "fit/iso_time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace polyreg {
namespace {

TEST(IsoTime, ReadsDatesTimesAndOffsets) {
  struct Case {
    const char* text;
    std::optional<long long> seconds;  // since 1970-01-01T00:00:00Z
    const char* fraction;
    const char* written;
  };
  const std::vector<Case> cases = {
      {"1970-01-01", 0, "", "1970-01-01"},
      {"1958-03-29", -371174400, "", "1958-03-29"},
      {"2000-02-29", 951782400, "", "2000-02-29"},
      {"2024-05-01T12:30:00Z", 1714566600, "", "2024-05-01T12:30:00Z"},
      {"2024-05-01 12:30", 1714566600, "", "2024-05-01T12:30:00Z"},
      {"2024-05-01t12:30:00.250z", 1714566600, "250", "2024-05-01T12:30:00.250Z"},
      {"2024-05-01T14:30:00+02:00", 1714566600, "", "2024-05-01T12:30:00Z"},
      {"2024-05-01T12:00-0030", 1714566600, "", "2024-05-01T12:30:00Z"},
      {"2024-05-01T13:30+01", 1714566600, "", "2024-05-01T12:30:00Z"},
      {"0000-01-01T00:00:01Z", -62167219199, "", "0000-01-01T00:00:01Z"},
      {"1900-02-29", std::nullopt, "", ""},
      {"2024-13-01", std::nullopt, "", ""},
      {"2024-05-01T24:00", std::nullopt, "", ""},
      {"2024-05-01T12:30:60", std::nullopt, "", ""},
      {"2024-05-01Z", std::nullopt, "", ""},
      {"2024-5-1", std::nullopt, "", ""},
      {"20240501", std::nullopt, "", ""},
      {"2024-05-01T12:30:00.1234567890123456789", std::nullopt, "", ""},
      {"2024-05-01T12:30 Z", std::nullopt, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<Instant> instant = ParseIsoTime(c.text);
    ASSERT_EQ(instant.has_value(), c.seconds.has_value());
    if (instant) {
      EXPECT_EQ(instant->seconds, *c.seconds);
      EXPECT_EQ(instant->fraction, c.fraction);
      EXPECT_EQ(IsoText(*instant), c.written);
    }
  }
}

TEST(IsoTime, SecondsSinceAnOriginExactly) {
  const struct {
    const char* instant;
    const char* origin;
    bool negative;
    const char* digits;
    int exponent;
  } cases[] = {
      {"2024-05-02", "2024-05-01", false, "86400", 0},
      {"2024-05-01T00:00:00.25Z", "2024-05-01T00:00:01.125Z", true, "875", -3},
      {"2024-05-01", "2024-05-01", false, "0", 0},
      {"9999-12-31T23:59:59.999999999999999999Z", "0000-01-01", false,
       "315569519999999999999999999999", -18},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.instant);
    std::string digits;
    DecimalNumber number;
    SecondsSince(*ParseIsoTime(c.instant), *ParseIsoTime(c.origin), digits, number);
    EXPECT_EQ(number.negative, c.negative);
    EXPECT_EQ(std::string(number.integer) + std::string(number.fraction), c.digits);
    EXPECT_EQ(number.exponent, c.exponent);
  }
  EXPECT_EQ(UnitSeconds(*TimeUnitOf("years")), 31557600);
  EXPECT_FALSE(TimeUnitOf("weeks"));
}

}  // namespace
}  // namespace polyreg

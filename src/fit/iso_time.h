// Dates and times in ISO 8601 form, read exactly: an x column of dates is a
// number of days (or hours, seconds, years) since an origin.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "exact/exact_moments.h"

namespace polyreg {

// A moment, exactly: whole seconds since 1970-01-01T00:00:00Z and the decimal
// digits of a fraction of a second after them.
struct Instant {
  long long seconds = 0;
  std::string fraction;  // "" for none, at most kMostSecondDigits digits
};

// The digits of a fraction of a second a time may carry (attoseconds).
inline constexpr std::size_t kMostSecondDigits = 18;

// YYYY-MM-DD, optionally followed by 'T' (or one blank) and hh:mm, hh:mm:ss or
// hh:mm:ss.fraction, then optionally 'Z' or an offset +hh:mm, +hhmm or +hh
// (- for west). A time without an offset, and a date without a time
// (00:00), are UTC. Years 0000 to 9999 of the Gregorian calendar; no leap
// second. Nothing when `text` is not such a date.
std::optional<Instant> ParseIsoTime(std::string_view text);

// Whether `text` starts as a date does (four digits and a '-'): a field that
// does but does not read as one is a mistyped date.
bool LooksLikeDate(std::string_view text);

// The instant in ISO 8601 form, UTC: "1958-03-29" at midnight, else
// "2024-05-01T12:30:00Z" (with the fraction of a second if any).
std::string IsoText(const Instant& instant);

enum class TimeUnit { Days, Hours, Seconds, Years };

// The unit's name as --time-unit takes it ("days"); the unit from its name.
const char* TimeUnitName(TimeUnit unit);
std::optional<TimeUnit> TimeUnitOf(std::string_view name);

// The length of the unit in seconds: a day 86400, a year the Julian 365.25
// days (31557600 s), as astronomy and the SI's use of "annum" have it.
long long UnitSeconds(TimeUnit unit);

// instant - origin in seconds, exactly, as a decimal whose digits `digits`
// holds (`number` views them: keep `digits` while it is used).
void SecondsSince(const Instant& instant, const Instant& origin, std::string& digits,
                  DecimalNumber& number);

}  // namespace polyreg

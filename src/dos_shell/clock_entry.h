// Reading a date or a time of day as the user types it, putting one into a clock value, and
// showing the clock's current values.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/calendar.h"
#include "platform/machine.h"

namespace dos_shell {

struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;

  friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};

// The years the clock holds.
inline constexpr int first_clock_year = 1980;
inline constexpr int last_clock_year = 2099;

// Month, day and year with "-", "/" or "." between them, blanks around the whole allowed. A
// two-digit year 80 to 99 is 19xx and 00 to 79 is 20xx; a four-digit year must lie from 1980 to
// 2099. The day is checked against its month, leap years included. No result when invalid.
std::optional<platform::CivilDate> parse_date_entry(std::string_view text);

// Hours, then optionally ":" minutes, ":" seconds and "." hundredths, on the 24-hour clock; the
// parts left out are 0. One digit after the "." is tenths. No result when invalid.
std::optional<TimeOfDay> parse_time_entry(std::string_view text);

// `time` with its date, or its time of day, set to the one given and the rest kept: what setting
// the clock to an entry, or an option, does.
platform::LocalTime with_date(platform::LocalTime time, const platform::CivilDate& date);
platform::LocalTime with_time_of_day(platform::LocalTime time, const TimeOfDay& time_of_day);

// "Sun 12-20-2026": the weekday's three letters and the date.
std::string current_date_text(const platform::LocalTime& now);
// "10:00:00.00": the time with its hundredths.
std::string current_time_text(const platform::LocalTime& now);

}  // namespace dos_shell

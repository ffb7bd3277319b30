/*
 * Reads the dates and times a user types and writes them into a platform::LocalTime. Each function
 * cuts or hands on the text, checks the parts, and assigns through dos_shell only as its last
 * step, so a refused text leaves the clock as it was.
 */
#include "app/clock_texts.h"

#include <charconv>
#include <optional>

#include "dos_shell/clock_entry.h"
#include "platform/calendar.h"

namespace app {
namespace {

// The whole text must be a number: "1a" stops early and fails. A minus sign is taken, so "-5"
// gives -5.
bool parse_number(const std::string& text, int& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool parse_date(const std::string& text, platform::LocalTime& time) {
  // The fixed length comes first, so that the indexes and substr calls below stay inside the text.
  if (text.size() != 10 || text[2] != '-' || text[5] != '-') return false;
  int month = 0, day = 0, year = 0;
  if (!parse_number(text.substr(0, 2), month) || !parse_number(text.substr(3, 2), day) ||
      !parse_number(text.substr(6, 4), year) || !platform::valid_date(year, month, day)) {
    return false;
  }
  time = dos_shell::with_date(time, {year, month, day});
  return true;
}

// Sets the day of `clock` to a date as DATE takes it (MM-DD-YYYY, or with "/" or "." between, or
// with a two-digit year), or to MM-DD in the year `clock` reads; false when the text is neither.
bool set_start_date(const std::string& text, platform::LocalTime& clock) {
  std::optional<platform::CivilDate> date = dos_shell::parse_date_entry(text);
  // In 2026, "12-20" is tried again as "12-20-2026".
  if (!date) date = dos_shell::parse_date_entry(text + "-" + std::to_string(clock.year));
  if (!date) return false;
  clock = dos_shell::with_date(clock, *date);
  return true;
}

bool parse_time(const std::string& text, platform::LocalTime& time) {
  // Eight characters are HH:MM:SS, eleven add ".hh"; five are HH:MM, and parts left out stay 0.
  const bool with_seconds = text.size() == 8 || text.size() == 11;
  if ((text.size() != 5 && !with_seconds) || text[2] != ':' || (with_seconds && text[5] != ':')) {
    return false;
  }
  int hour = 0, minute = 0, second = 0, hundredths = 0;
  if (!parse_number(text.substr(0, 2), hour) || !parse_number(text.substr(3, 2), minute) ||
      (with_seconds && !parse_number(text.substr(6, 2), second))) {
    return false;
  }
  if (text.size() == 11 && (text[8] != '.' || !parse_number(text.substr(9, 2), hundredths))) {
    return false;
  }
  // The lower bounds matter because parse_number reads "-1" as a number.
  if (hour > 23 || minute > 59 || second > 59 || hundredths > 99 || hour < 0 || minute < 0 ||
      second < 0 || hundredths < 0) {
    return false;
  }
  time = dos_shell::with_time_of_day(time, {hour, minute, second, hundredths});
  return true;
}

}  // namespace app

/*
 * Turns a typed date or time into checked values, merges such values into a clock reading, and
 * formats a reading for display. Both parsers trim the blanks and then consume one view from the
 * left: each helper removes what it accepted, so the calls must follow the order in which the
 * fields are typed, and anything left over makes the entry invalid. The clock itself is not
 * touched here; results go back to the caller as values.
 */
#include "dos_shell/clock_entry.h"

#include <cstdio>

#include "dos_shell/console_text.h"
#include "dos_shell/shell_texts.h"

namespace dos_shell {

namespace {

bool is_digit(char character) {
  return character >= '0' && character <= '9';
}

// A run of digits taken from the front of the text.
struct Number {
  int value = 0;
  std::size_t digits = 0;
};

// Takes the digits at the front of `text`. More digits than `max_digits` make the entry invalid,
// which also keeps the value far from overflowing.
std::optional<Number> take_number(std::string_view& text, std::size_t max_digits) {
  std::size_t digits = 0;
  while (digits < text.size() && is_digit(text[digits])) ++digits;
  // The whole run is counted before the limit is checked, so "123" with a limit of 2 is refused,
  // not split into 12 and 3.
  if (digits == 0 || digits > max_digits) return std::nullopt;
  Number number{0, digits};
  for (std::size_t index = 0; index < digits; ++index)
    number.value = number.value * 10 + (text[index] - '0');
  text.remove_prefix(digits);
  return number;
}

// Takes one separator from the front of `text` when it is one of `separators`.
bool take_separator(std::string_view& text, std::string_view separators) {
  // On a mismatch the text stays as it was, which lets the time parser go on to its final check
  // when an optional part is left out.
  if (text.empty() || separators.find(text.front()) == std::string_view::npos) return false;
  text.remove_prefix(1);
  return true;
}

// Each separator is matched on its own, so a mixed entry such as "7-4/1999" is accepted.
constexpr std::string_view date_separators = "-/.";

}  // namespace

std::optional<platform::CivilDate> parse_date_entry(std::string_view text) {
  text = trim_blanks(text);
  std::optional<Number> month = take_number(text, 2);
  if (!month || !take_separator(text, date_separators)) return std::nullopt;
  std::optional<Number> day = take_number(text, 2);
  if (!day || !take_separator(text, date_separators)) return std::nullopt;
  std::optional<Number> year = take_number(text, 4);
  if (!year || !text.empty()) return std::nullopt;

  int full_year = 0;
  // The number of digits picks the century, not the value: "85" becomes 1985 and "26" becomes
  // 2026, but "0085" stays 85 and fails the range check below.
  if (year->digits == 2) {
    full_year = year->value >= 80 ? 1900 + year->value : 2000 + year->value;
  } else if (year->digits == 4) {
    full_year = year->value;
  } else {
    return std::nullopt;
  }
  if (full_year < first_clock_year || full_year > last_clock_year) return std::nullopt;
  if (!platform::valid_date(full_year, month->value, day->value)) return std::nullopt;
  return platform::CivilDate{full_year, month->value, day->value};
}

std::optional<TimeOfDay> parse_time_entry(std::string_view text) {
  text = trim_blanks(text);
  TimeOfDay time;
  std::optional<Number> hour = take_number(text, 2);
  if (!hour) return std::nullopt;
  time.hour = hour->value;
  // A separator commits the user to the digits after it: "10" is ten o'clock, but "10:" is
  // invalid.
  if (take_separator(text, ":")) {
    std::optional<Number> minute = take_number(text, 2);
    if (!minute) return std::nullopt;
    time.minute = minute->value;
    if (take_separator(text, ":")) {
      std::optional<Number> second = take_number(text, 2);
      if (!second) return std::nullopt;
      time.second = second->value;
      if (take_separator(text, ".")) {
        std::optional<Number> fraction = take_number(text, 2);
        if (!fraction) return std::nullopt;
        // The digits after the point are a decimal fraction of the second: ".5" is half of it.
        time.hundredths = fraction->digits == 1 ? fraction->value * 10 : fraction->value;
      }
    }
  }
  // This refuses "10.5", because a point is taken only after the seconds.
  if (!text.empty()) return std::nullopt;
  // Hundredths need no check, since two digits cannot exceed 99, and no field can be negative
  // because a sign is not a digit.
  if (time.hour > 23 || time.minute > 59 || time.second > 59) return std::nullopt;
  return time;
}

platform::LocalTime with_date(platform::LocalTime time, const platform::CivilDate& date) {
  time.year = date.year;
  time.month = date.month;
  time.day = date.day;
  return time;
}

platform::LocalTime with_time_of_day(platform::LocalTime time, const TimeOfDay& time_of_day) {
  time.hour = time_of_day.hour;
  time.minute = time_of_day.minute;
  time.second = time_of_day.second;
  time.hundredths = time_of_day.hundredths;
  return time;
}

std::string current_date_text(const platform::LocalTime& now) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%02d-%02d-%04d", now.month, now.day, now.year);
  std::string text(weekday_names[platform::weekday(now.year, now.month, now.day)]);
  text += ' ';
  text += digits;
  return text;
}

std::string current_time_text(const platform::LocalTime& now) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%02d:%02d:%02d.%02d", now.hour, now.minute, now.second,
                now.hundredths);
  return digits;
}

}  // namespace dos_shell

/*
 * Pins down how typed dates and times are parsed, how the current values are written out, and how
 * a parsed value is merged into a clock reading. The parsers return an optional that is empty for
 * refused text, so accepted and refused entries are kept in separate tables. The functions are
 * called directly with text and values, with no machine or console involved.
 */
#include "dos_shell/clock_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace dos_shell {
namespace {

TEST(DateEntry, AcceptsTheSeparatorsAndBothYearForms) {
  // Two-digit years run from 1980 to 2079: 80 and 99 fall in the 1900s, 00 and 79 in the 2000s.
  // The separators may differ within one date, and blanks around the entry are ignored.
  const std::tuple<std::string, int, int, int> cases[] = {
      {"12-20-2026", 2026, 12, 20}, {"1-2-90", 1990, 1, 2},       {"12/25/03", 2003, 12, 25},
      {"07.01.1990", 1990, 7, 1},   {"12-20/2026", 2026, 12, 20}, {"02-29-2024", 2024, 2, 29},
      {"02-29-2000", 2000, 2, 29},  {"1-1-80", 1980, 1, 1},       {"12-31-79", 2079, 12, 31},
      {"01-01-1980", 1980, 1, 1},   {"12-31-2099", 2099, 12, 31}, {"  3-9-1994 ", 1994, 3, 9},
      {"12-31-99", 1999, 12, 31},   {"1-1-00", 2000, 1, 1},
  };
  for (const auto& [text, year, month, day] : cases) {
    std::optional<platform::CivilDate> date = parse_date_entry(text);
    // A fatal check, since the lines after it dereference the optional.
    ASSERT_TRUE(date.has_value()) << text;
    EXPECT_EQ(date->year, year) << text;
    EXPECT_EQ(date->month, month) << text;
    EXPECT_EQ(date->day, day) << text;
  }
}

TEST(DateEntry, RejectsImpossibleDatesYearsOutOfRangeAndMalformedText) {
  // The year takes two or four digits, so 026, 1 and 20261 are refused. Month and day take at most
  // two. February 29 needs a leap year, and four-digit years must lie within 1980 to 2099.
  const std::string cases[] = {
      "02-30-2026", "13-01-2026",  "01-01-1979", "01-01-2100", "2100",        "00-10-2026",
      "10-00-2026", "02-29-2025",  "02-29-1900", "04-31-2026", "12-20-026",   "12-20-1",
      "12-20",      "12-20-",      "-20-2026",   "12--2026",   "12:20:2026",  "ab-cd-efgh",
      "12 20 2026", "12-20-2026x", "123-1-2026", "1-123-2026", "12-20-20261", "+1-2-90",
  };
  for (const std::string& text : cases) {
    EXPECT_FALSE(parse_date_entry(text).has_value()) << text;
  }
}

TEST(TimeEntry, LeftOutPartsAreZero) {
  // Digits after the point are a decimal fraction of a second: .5 is 50 hundredths, while .05 is
  // 5.
  const std::pair<std::string, TimeOfDay> cases[] = {
      {"9", {9, 0, 0, 0}},          {"9:30", {9, 30, 0, 0}},      {"23:59:59.99", {23, 59, 59, 99}},
      {"0", {0, 0, 0, 0}},          {"12:5:7", {12, 5, 7, 0}},    {"00:00:55", {0, 0, 55, 0}},
      {"1:02:03.5", {1, 2, 3, 50}}, {"1:02:03.05", {1, 2, 3, 5}}, {" 7:45 ", {7, 45, 0, 0}},
  };
  for (const auto& [text, time] : cases) {
    // Comparing whole optionals makes a refused entry an ordinary mismatch, with no dereference to
    // guard.
    EXPECT_EQ(parse_time_entry(text), std::optional<TimeOfDay>(time)) << text;
  }
}

TEST(TimeEntry, RejectsOutOfRangeAndMalformedText) {
  // A separator must be followed by its part, and a fraction is taken only after seconds, so
  // 9:30.5 is refused.
  const std::string cases[] = {
      "24:00", "9:60",     "9:30:60", "9:30:00.100", "9.30",  "9:",     ":30",  "a",     "-1",
      "9:30:", "9:30:00.", "123",     "9:30:00:00",  "9::30", "9:30.5", "9 30", "9:30x",
  };
  for (const std::string& text : cases) {
    EXPECT_FALSE(parse_time_entry(text).has_value()) << text;
  }
}

TEST(CurrentValues, DateShowsItsWeekdayAndTimeItsHundredths) {
  // The readings give no weekday, so the expected name has to be worked out from the date.
  const std::pair<platform::LocalTime, std::string> dates[] = {
      {{2026, 12, 20}, "Sun 12-20-2026"}, {{1980, 1, 1}, "Tue 01-01-1980"},
      {{2000, 2, 29}, "Tue 02-29-2000"},  {{1990, 7, 1}, "Sun 07-01-1990"},
      {{2099, 12, 31}, "Thu 12-31-2099"},
  };
  for (const auto& [now, text] : dates) EXPECT_EQ(current_date_text(now), text);

  const std::pair<platform::LocalTime, std::string> times[] = {
      {{2026, 1, 1, 10, 0, 0, 0}, "10:00:00.00"},
      {{2026, 1, 1, 9, 5, 3, 7}, "09:05:03.07"},
      {{2026, 1, 1, 23, 59, 59, 99}, "23:59:59.99"},
  };
  for (const auto& [now, text] : times) EXPECT_EQ(current_time_text(now), text);
}

TEST(ClockValue, ADateOrATimeOfDaySetsItsOwnPartsAndKeepsTheRest) {
  // The parts all differ, so a swapped or lost one shows up. Setting 9:00 must also clear the old
  // 30, 45 and 67, because zeros in a time of day are values and not gaps.
  const platform::LocalTime start{2026, 12, 20, 10, 30, 45, 67};
  EXPECT_EQ(with_date(start, platform::CivilDate{1999, 1, 5}),
            (platform::LocalTime{1999, 1, 5, 10, 30, 45, 67}));
  EXPECT_EQ(with_time_of_day(start, TimeOfDay{9, 0, 0, 0}),
            (platform::LocalTime{2026, 12, 20, 9, 0, 0, 0}));
}

}  // namespace
}  // namespace dos_shell

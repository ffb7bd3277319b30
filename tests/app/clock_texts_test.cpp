/*
 * Runs parse_date and parse_time over tables of accepted and refused texts, each case on a fresh
 * copy of the same reading. A date may replace only year, month and day, and a time only the
 * fields after them.
 */
#include "app/clock_texts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace app {
namespace {

using platform::LocalTime;

// All seven fields differ, so a field written to the wrong place shows up in the comparison.
const LocalTime before{2000, 2, 3, 4, 5, 6, 7};

TEST(ClockTexts, DatesAreRealOnesAsMonthDayYear) {
  struct Case {
    std::string text;
    std::optional<LocalTime> wanted;  // nothing: refused, and the reading left alone
  };
  const Case cases[] = {
      {"12-20-2026", LocalTime{2026, 12, 20, 4, 5, 6, 7}},
      {"02-29-2028", LocalTime{2028, 2, 29, 4, 5, 6, 7}},
      {"01-01-1980", LocalTime{1980, 1, 1, 4, 5, 6, 7}},
      {"02-29-2027", std::nullopt},
      {"13-01-2026", std::nullopt},
      {"2026-12-20", std::nullopt},
      {"12/20/2026", std::nullopt},
      {"12-20-26", std::nullopt},
      {"1-20-2026", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& test : cases) {
    LocalTime time = before;
    EXPECT_EQ(parse_date(test.text, time), test.wanted.has_value()) << test.text;
    // For a refused text this compares with the starting value, which catches a parser that writes
    // some fields before it fails.
    EXPECT_EQ(time, test.wanted.value_or(before)) << test.text;
  }
}

TEST(ClockTexts, TimesAreHoursAndMinutesWithSecondsAndHundredthsIfGiven) {
  struct Case {
    std::string text;
    std::optional<LocalTime> wanted;
  };
  // Parts left out become 0 and do not keep the 6 seconds and 7 hundredths of the starting
  // reading.
  const Case cases[] = {
      {"10:00", LocalTime{2000, 2, 3, 10, 0, 0, 0}},
      {"23:59:59", LocalTime{2000, 2, 3, 23, 59, 59, 0}},
      {"00:00:54.50", LocalTime{2000, 2, 3, 0, 0, 54, 50}},
      {"24:00", std::nullopt},
      {"10:60", std::nullopt},
      {"10:00:60", std::nullopt},
      {"10-00", std::nullopt},
      {"10:0", std::nullopt},
      {"10:00:00.5", std::nullopt},
      {"10:00.00", std::nullopt},
      {"-1:00", std::nullopt},
  };
  for (const Case& test : cases) {
    LocalTime time = before;
    EXPECT_EQ(parse_time(test.text, time), test.wanted.has_value()) << test.text;
    EXPECT_EQ(time, test.wanted.value_or(before)) << test.text;
  }
}

}  // namespace
}  // namespace app

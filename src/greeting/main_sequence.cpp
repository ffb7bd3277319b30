/*
 * Runs the greeting once from start to end. The clock checks come first, because the later choices
 * rest on the date. Outside 3 to 26 December the run ends early; otherwise the countdown line is
 * drawn, then a carol is played, and end_after_carol ends the run.
 */
#include "greeting/main_sequence.h"

#include "greeting/canada_day.h"
#include "greeting/carols.h"
#include "greeting/clock_checks.h"
#include "greeting/countdown_band.h"
#include "greeting/countdown_texts.h"
#include "greeting/day_table.h"
#include "host/rounding.h"
#include "host/strings.h"

namespace greeting {

namespace {

// The day of the month, read afresh from the clock's date string.
std::int16_t day_of_month(System& system) {
  // The date string has the month first, so in "12-24-..." the two characters from position 4 are
  // "24".
  return host::round_to_integer(
      host::numeric_value(host::middle_part(system.clock.date_string(), 4, 2)));
}

bool date_begins_with(System& system, std::string_view prefix) {
  std::string date = system.clock.date_string();
  return host::compare_strings(host::left_part(date, static_cast<int>(prefix.size())), prefix) == 0;
}

void print_countdown_text(System& system, std::int16_t day, std::int16_t days_left) {
  screen::Screen& screen = system.screen;
  switch (day) {
    case 24:
      screen.print_text(christmas_eve_text);
      break;
    case 25:
      screen.print_text(christmas_day_text);
      break;
    case 26:
      screen.print_text(boxing_day_text);
      break;
    default:
      screen.print_text(countdown_before_count);
      screen.print_integer(days_left);
      screen.print_text(countdown_after_count);
      break;
  }
}

}  // namespace

void run_greeting(System& system) {
  screen::Screen& screen = system.screen;

  screen.set_color(colour::light_grey, colour::blue, colour::cyan);
  screen.clear();
  check_date(system);
  check_time(system);

  if (date_begins_with(system, "07-01")) show_canada_day(system);
  if (!date_begins_with(system, "12")) host::end_run();
  const std::int16_t day = day_of_month(system);
  if (day < 3 || day > 26) host::end_run();
  // Printed on days 3 to 23 only, so the count shown runs from 22 down to 2.
  const std::int16_t days_left = static_cast<std::int16_t>(25 - day_of_month(system));

  open_countdown_band(screen);
  print_countdown_text(system, day, days_left);
  close_countdown_band(screen);

  // Day 25 finds carol 7; day 5 has no entry and gets a random one.
  if (std::optional<int> number = carol_of_day(day)) {
    play_carol(system, *number);
  } else {
    play_random_carol(system);
  }
  end_after_carol(system);
}

}  // namespace greeting

#include "greeting/clock_checks.h"

#include "greeting/clock_check_texts.h"
#include "host/strings.h"

namespace greeting {

namespace {

bool date_looks_unset(System& system) {
  return host::numeric_value(host::middle_part(system.clock.date_string(), 7, 4)) <
         first_plausible_year;
}

// Each comparison reads the clock afresh.
bool time_looks_unset(System& system) {
  host::Clock& clock = system.clock;
  return host::compare_strings(host::left_part(clock.time_string(), 2), "00") == 0 &&
         host::compare_strings(host::middle_part(clock.time_string(), 4, 2), "00") == 0 &&
         host::compare_strings(host::middle_part(clock.time_string(), 7, 2), "55") < 0;
}

// The two lines of thanks under the command's answer, on the request's background, and a second
// to read them before the clock is looked at again.
void thank(System& system, int foreground, int background, std::string_view first,
           std::string_view second) {
  screen::Screen& screen = system.screen;
  screen.locate(16, 10);
  screen.set_color(foreground, background, background);
  screen.print_text(first, true);
  screen.locate(17, 10);
  screen.print_text(second, true);
  system.clock.pause(1);
}

}  // namespace

void check_date(System& system) {
  screen::Screen& screen = system.screen;
  while (date_looks_unset(system)) {
    // The first request clears in the colours of the main sequence, a repeated one in those the
    // request left behind.
    screen.clear();
    screen.set_color(colour::blinking(colour::yellow), colour::red, colour::red);
    screen.locate(10, 10);
    screen.print_text(date_request_text, true);
    system.music.play(request_jingle);
    system.clock.pause(1);
    screen.set_color(colour::bright_white, colour::red, colour::red);
    screen.locate(12, 1);
    system.shell.run_command("DATE");
    thank(system, colour::yellow, colour::red, date_thanks_first, date_thanks_second);
  }
}

void check_time(System& system) {
  screen::Screen& screen = system.screen;
  while (time_looks_unset(system)) {
    // Unlike the date request, the colours come before the clearing: the whole screen is green.
    screen.set_color(colour::blinking(colour::bright_white), colour::green, colour::green);
    screen.clear();
    screen.locate(10, 10);
    screen.print_text(time_request_text, true);
    system.music.play(request_jingle);
    system.clock.pause(1);
    // The command's output begins right under the request, where the cursor stands.
    screen.set_color(colour::black, colour::green, colour::green);
    system.shell.run_command("TIME");
    thank(system, colour::bright_white, colour::green, time_thanks_first, time_thanks_second);
  }
}

}  // namespace greeting

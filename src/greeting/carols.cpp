/*
 * Plays carols by number or by a draw seeded from the clock, and ends the run. A drawn number goes
 * through play_carol and its range check like a given one.
 */
#include "greeting/carols.h"

#include "greeting/carol_table.h"
#include "host/rounding.h"
#include "host/run_end.h"

namespace greeting {

namespace {
constexpr int numbers_thrown_away = 24;
}

void check_carol_number(int number) {
  // A number outside the table is a bad argument like any other, not a read past its end.
  if (number < 1 || number > carol_count) {
    host::raise_failure(host::failure::illegal_function_call);
  }
}

void play_carol(System& system, int number) {
  check_carol_number(number);
  const Tune& tune = carol(number);
  for (std::size_t index = 0; index < tune.text_count(); ++index) {
    system.music.play(tune.text(index));
  }
}

int draw_carol_number(System& system) {
  host::RandomSource& random = system.random;
  random.reseed(static_cast<double>(system.clock.seconds_since_midnight()));
  // The results are dropped: the loop only moves the generator on, so its count decides which
  // number is drawn for a given second.
  for (int i = 0; i < numbers_thrown_away; ++i) {
    host::round_to_integer(host::floor_value(static_cast<double>(random.next_random())) + 1);
  }
  // With r = 0.5, 0.5 * 15 = 7.5 is floored to 7, and adding 1 gives carol 8.
  const double r = random.next_random();
  return host::round_to_integer(host::floor_value(r * carol_count) + 1);
}

void play_random_carol(System& system) {
  play_carol(system, draw_carol_number(system));
}

void end_after_carol(System& system) {
  system.clock.pause(1);
  system.screen.set_screen_mode(screen::text_mode);
  system.screen.clear();
  host::end_run();
}

}  // namespace greeting

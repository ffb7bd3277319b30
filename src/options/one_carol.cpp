#include "options/one_carol.h"

#include "greeting/carol_table.h"
#include "greeting/carols.h"
#include "greeting/countdown_texts.h"
#include "host/run_end.h"
#include "options/carol_texts.h"
#include "screen/strings.h"

namespace options {

void play_one_carol(greeting::System& system, int number) {
  screen::Screen& screen = system.screen;
  screen.set_color(7, 1, 3);
  screen.clear();
  if (number < 1 || number > greeting::carol_count) {
    host::raise_failure(host::failure::illegal_function_call);
  }

  // The title fills the countdown line's band, bright white on red to its last column.
  screen.locate(23, 5);
  screen.set_color(15, 4);
  screen.print_text(carol_title_line(number));
  screen.print_text(
      screen::blank_string(greeting::countdown_band_end_column + 1 - screen.cursor_column()), true);
  screen.set_color(7, 1);

  greeting::play_carol(system, number);
  system.clock.pause(1);
  screen.set_screen_mode(0);
  screen.clear();
  host::end_run();
}

}  // namespace options

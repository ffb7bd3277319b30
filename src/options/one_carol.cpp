#include "options/one_carol.h"

#include "greeting/carols.h"
#include "greeting/countdown_band.h"
#include "options/carol_texts.h"

namespace options {

void play_one_carol(greeting::System& system, int number) {
  screen::Screen& screen = system.screen;
  screen.set_color(7, 1, 3);
  screen.clear();
  // Checked before the title, which only a carol's number has.
  greeting::check_carol_number(number);

  // The title fills the countdown line's band, bright white on red to its last column.
  greeting::open_countdown_band(screen);
  screen.print_text(carol_title_line(number));
  greeting::close_countdown_band(screen);

  greeting::play_carol(system, number);
  greeting::end_after_carol(system);
}

}  // namespace options

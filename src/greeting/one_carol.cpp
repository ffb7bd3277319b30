#include "greeting/one_carol.h"

#include "greeting/carol_texts.h"
#include "greeting/carols.h"
#include "greeting/countdown_band.h"

namespace greeting {

void play_one_carol(System& system, int number) {
  screen::Screen& screen = system.screen;
  screen.set_color(colour::light_grey, colour::blue, colour::cyan);
  screen.clear();
  // Checked before the title, which only a carol's number has.
  check_carol_number(number);

  // The title fills the countdown line's band, bright white on red to its last column.
  open_countdown_band(screen);
  screen.print_text(carol_title_line(number));
  close_countdown_band(screen);

  play_carol(system, number);
  end_after_carol(system);
}

}  // namespace greeting

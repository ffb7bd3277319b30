/*
 * Frames the countdown line: opening sets cursor and colours, the caller prints, closing fills the
 * rest.
 */
#include "greeting/countdown_band.h"

#include "greeting/countdown_texts.h"
#include "host/strings.h"

namespace greeting {

void open_countdown_band(screen::Screen& screen) {
  screen.locate(23, 5);
  screen.set_color(screen::colour::bright_white, screen::colour::red);
}

void close_countdown_band(screen::Screen& screen) {
  // With the cursor at column 40, 75 - 40 = 35 blanks fill columns 40 to 74.
  screen.print_text(host::blank_string(countdown_band_end_column + 1 - screen.cursor_column()),
                    true);
  screen.set_color(screen::colour::light_grey, screen::colour::blue);
}

}  // namespace greeting

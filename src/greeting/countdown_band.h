// The red band at the foot of a December screen, from row 23, column 5, to the band's last
// column: the countdown line stands in it, or the title of a carol played on its own. The text
// is printed between opening the band and closing it.
#pragma once

#include "screen/screen.h"

namespace greeting {

// The cursor to the band's first column, in bright white on red.
void open_countdown_band(screen::Screen& screen);
// Blanks from the cursor to the band's last column and the line's end, then light grey on blue
// again.
void close_countdown_band(screen::Screen& screen);

}  // namespace greeting

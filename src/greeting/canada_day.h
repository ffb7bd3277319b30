// The Canada Day screen of 1 July: the flag with its red maple leaf on the graphics screen, the
// anthem's eleven lines under it and its melody on the speaker, then back to the text screen.
#pragma once

#include "greeting/system.h"
#include "screen/screen.h"

namespace greeting {

// The picture, everything the screen shows before the anthem plays: the graphics screen with its
// colours, the greeting, the flag with its filled leaf and the eleven lines of the words.
void draw_canada_day_picture(screen::Screen& screen);

// Returns on the 40-column text screen, cleared, with light grey on blue for later output and a
// red border. A display without a programmable palette ends the run at the palette change,
// before anything is drawn.
void show_canada_day(System& system);

}  // namespace greeting

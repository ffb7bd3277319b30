// One carol played on its own, the way a December day plays the day's carol: the screen cleared
// to blue with a cyan border, the carol's title in the red band at the foot where the countdown
// line would stand, the carol, the one-second pause its last note sounds into (a key cuts it
// short), the screen cleared, and the end of the run. There are no clock checks: the user has
// named the tune, and the date plays no part in it.
#pragma once

#include "greeting/system.h"

namespace greeting {

// `number` 1 to 15; any other ends the run with "Illegal function call", as play_carol does.
[[noreturn]] void play_one_carol(System& system, int number);

}  // namespace greeting

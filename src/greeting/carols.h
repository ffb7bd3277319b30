// The December carols: playing one by its number, the random choice of the days that have no
// carol of their own, and how a run ends after its carol.
#pragma once

#include "greeting/system.h"

namespace greeting {

// Ends the run with "Illegal function call" unless `number` is a carol's, 1 to 15.
void check_carol_number(int number);
// Hands carol `number` (1 to 15) to play text by text; returns as its last note is about to start.
// Any other number ends the run with "Illegal function call".
void play_carol(System& system, int number);
// The carol number the random choice draws: reseeded from the seconds since midnight, 24 numbers
// thrown away, the 25th scaled to 1 to 15.
int draw_carol_number(System& system);
void play_random_carol(System& system);
// The end of a December run once its carol is queued: the one-second pause its last note sounds
// into (a key cuts it short), the screen back in text mode and cleared, and the end of the run.
[[noreturn]] void end_after_carol(System& system);

}  // namespace greeting

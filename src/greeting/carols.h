// The December carols: playing one by its number, and the random choice of the days that have
// no carol of their own.
#pragma once

#include "greeting/system.h"

namespace greeting {

// Hands carol `number` (1 to 15) to play text by text; returns as its last note is about to start.
// Any other number ends the run with "Illegal function call".
void play_carol(System& system, int number);
// The carol number the random choice draws: reseeded from the seconds since midnight, 24 numbers
// thrown away, the 25th scaled to 1 to 15.
int draw_carol_number(System& system);
void play_random_carol(System& system);

}  // namespace greeting

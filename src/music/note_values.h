// The arithmetic of a note: its pitch from octave and semitone, its length in duration units
// from tempo, length and dots, and how articulation splits it into a sounding part and a silent
// remainder.
#pragma once

#include <cstdint>

#include "music/music_settings.h"

namespace music {

// The pitch in hertz, rounded to the nearest hertz with halves up. `octave` 0 to 6, `semitone`
// 0 (C) to 11 (B).
std::uint16_t note_frequency(int octave, int semitone);

// Duration units of a note of `length` (1 whole, 4 quarter ...) at `tempo`, lengthened by `dots`.
std::uint16_t duration_units(int tempo, int length, int dots);

struct NoteParts {
  std::uint16_t sounding_units = 0;
  std::uint16_t remainder_units = 0;  // 0 when the note has no silent remainder
};

// `units` as duration_units gives them: at least those of a 1/64 note at tempo 255, which leaves
// every articulation a sounding part.
NoteParts split_note(std::uint16_t units, Articulation articulation);

}  // namespace music

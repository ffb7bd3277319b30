#include "music/note_values.h"

#include "music/notation_tables.h"

namespace music {

std::uint16_t note_frequency(int octave, int semitone) {
  const unsigned top = top_octave_hz[static_cast<std::size_t>(semitone)];
  const int shift = highest_octave - octave;
  if (shift == 0) return static_cast<std::uint16_t>(top);
  // Halving by shifting, and the last bit shifted out rounds the half up.
  const unsigned last_bit_out = (top >> (shift - 1)) & 1u;
  return static_cast<std::uint16_t>((top >> shift) + last_bit_out);
}

std::uint16_t duration_units(int tempo, int length, int dots) {
  long long units = units_per_whole_note_minute / (static_cast<long long>(tempo) * length);
  // Each dot adds half of what the dot before it added, fractions dropped.
  long long increment = units;
  for (int dot = 0; dot < dots && increment > 0; ++dot) {
    increment /= 2;
    units += increment;
  }
  return static_cast<std::uint16_t>(units);
}

// The shortest note the notation can ask for, a 1/64 at the fastest tempo, still has a sounding
// part of at least one unit after the staccato's quarter and the normal eighth are taken off.
constexpr long long shortest_note_units =
    units_per_whole_note_minute /
    (static_cast<long long>(tempo_range.highest) * length_range.highest);
static_assert(3 * shortest_note_units / 4 >= 1 && 7 * shortest_note_units / 8 >= 1);

NoteParts split_note(std::uint16_t units, Articulation articulation) {
  const unsigned whole = units;
  switch (articulation) {
    case Articulation::legato:
      return {units, 0};
    case Articulation::staccato:
      return {static_cast<std::uint16_t>(3 * whole / 4), static_cast<std::uint16_t>(whole / 4)};
    case Articulation::normal:
      break;
  }
  return {static_cast<std::uint16_t>(7 * whole / 8), static_cast<std::uint16_t>(whole / 8)};
}

}  // namespace music

#include "music/note_values.h"

#include <gtest/gtest.h>

namespace music {
namespace {

TEST(NoteFrequency, HalvesTheTopOctaveRoundingHalvesUp) {
  struct Case {
    int octave;
    int semitone;
    std::uint16_t hz;
  };
  const Case cases[] = {
      {0, 0, 65},   {0, 11, 123},                // the lowest octave
      {2, 0, 262},  {2, 7, 392},   {2, 9, 440},  // around 440 Hz
      {2, 4, 330},                               // 329.625 rounds up
      {3, 0, 523},  {3, 5, 699},                 // 698.5: the bit shifted out was 1
      {4, 9, 1760}, {4, 8, 1661},                // 1661.25 rounds down
      {4, 5, 1397},                              // exact, nothing to round
      {6, 0, 4186}, {6, 11, 7902},               // the table itself
  };
  for (const Case& c : cases) {
    EXPECT_EQ(note_frequency(c.octave, c.semitone), c.hz)
        << "octave " << c.octave << " semitone " << c.semitone;
  }
}

TEST(DurationUnits, TempoLengthAndDots) {
  struct Case {
    int tempo;
    int length;
    int dots;
    std::uint16_t units;
  };
  const Case cases[] = {
      {120, 4, 0, 200},
      {120, 4, 1, 300},
      {120, 4, 2, 350},
      {120, 4, 3, 375},
      {240, 3, 0, 133},
      {240, 3, 1, 199},  // the half of 133 drops its fraction
      {255, 64, 0, 5},
      {32, 1, 0, 3000},  // the shortest and longest plain notes
      {120, 12, 0, 66},
      {130, 4, 0, 184},
      // Once the increment has halved down to nothing, further dots add nothing.
      {255, 64, 40, 8},
      {32, 1, 30, 5993},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(duration_units(c.tempo, c.length, c.dots), c.units)
        << "tempo " << c.tempo << " length " << c.length << " dots " << c.dots;
  }
}

TEST(SplitNote, ArticulationGivesSoundingPartAndRemainder) {
  struct Case {
    std::uint16_t units;
    Articulation articulation;
    std::uint16_t sounding;
    std::uint16_t remainder;
  };
  const Case cases[] = {
      {200, Articulation::normal, 175, 25},   {133, Articulation::normal, 116, 16},
      {200, Articulation::staccato, 150, 50}, {200, Articulation::legato, 200, 0},
      {5, Articulation::normal, 4, 0},  // a remainder of 0 is left out
      {5, Articulation::staccato, 3, 1},      {150, Articulation::normal, 131, 18},
  };
  for (const Case& c : cases) {
    const NoteParts parts = split_note(c.units, c.articulation);
    EXPECT_EQ(parts.sounding_units, c.sounding) << c.units;
    EXPECT_EQ(parts.remainder_units, c.remainder) << c.units;
  }
}

}  // namespace
}  // namespace music

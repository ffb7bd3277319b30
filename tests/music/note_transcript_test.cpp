// Reading what play queued as notes: pitch names from divisors, lengths from the parts a note
// queued, and the transcript of whole calls of play on the simulated machine.
#include "music/note_transcript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/variables.h"
#include "machines/sim/simulated_machine.h"
#include "music/music.h"
#include "music/note_values.h"
#include "music/tone_player.h"

namespace music {
namespace {

TEST(PitchName, EveryPitchOfTheNotationReadsAsItsOwnNoteTwoOctavesUp) {
  // The notation's octave 2 holds A 440 Hz, which is A4.
  const char* names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  for (int octave = 0; octave <= 6; ++octave) {
    for (int semitone = 0; semitone < 12; ++semitone) {
      const std::uint16_t divisor = divisor_for_frequency(note_frequency(octave, semitone));
      EXPECT_EQ(pitch_name(divisor), names[semitone] + std::to_string(octave + 2))
          << "octave " << octave << " semitone " << semitone << " divisor " << divisor;
    }
  }
  EXPECT_EQ(pitch_name(2711), "A4");   // 440.13 Hz
  EXPECT_EQ(pitch_name(2841), "G#4");  // 420 Hz lies nearer G# (415.3) than A
}

double quarters_of(int length, int dots) {
  return 4.0 / length * (2.0 - std::ldexp(1.0, -dots));
}

TEST(NoteQuarters, EveryPlainOrTripletLengthReadsBackInEveryArticulationAndTempo) {
  // The split into sounding part and remainder may lose a unit, and flooring makes neighbouring
  // lengths close at quick tempos; the reading still gives back what was written. (A
  // forty-eighth, 5 to 13 units at quick tempos, is the one length too short to tell apart.)
  const int lengths[] = {1, 2, 4, 8, 16, 32, 64, 3, 6, 12, 24};
  const Articulation articulations[] = {Articulation::legato, Articulation::normal,
                                        Articulation::staccato};
  for (int tempo = 32; tempo <= 255; ++tempo) {
    for (int length : lengths) {
      for (int dots = 0; dots <= 2; ++dots) {
        for (Articulation articulation : articulations) {
          const NoteParts parts = split_note(duration_units(tempo, length, dots), articulation);
          const std::optional<std::uint16_t> remainder =
              parts.remainder_units == 0 ? std::nullopt
                                         : std::optional<std::uint16_t>(parts.remainder_units);
          ASSERT_DOUBLE_EQ(note_quarters(parts.sounding_units, remainder, tempo),
                           quarters_of(length, dots))
              << "tempo " << tempo << " length " << length << " dots " << dots << " articulation "
              << static_cast<int>(articulation);
        }
      }
    }
  }
}

TEST(NoteQuarters, ALengthNoNoteCanHaveReadsAsItsRatioToAQuarter) {
  // 150 units at tempo 120, as one part, is no length the notation writes in any articulation.
  EXPECT_DOUBLE_EQ(note_quarters(140, 10, 120), 0.75);
}

TEST(QuartersText, WritesAtMostFourDecimalsWithoutLeadingOrTrailingZeros) {
  struct Case {
    double quarters;
    std::string text;
  };
  const Case cases[] = {{1, "1"},           {0.5, ".5"},       {1.5, "1.5"},
                        {0.25, ".25"},      {0.0625, ".0625"}, {1.0 / 3, ".3333"},
                        {2.0 / 3, ".6667"}, {12, "12"},        {2.5, "2.5"}};
  for (const Case& c : cases) EXPECT_EQ(quarters_text(c.quarters), c.text) << c.quarters;
}

class NoteTranscriptTest : public ::testing::Test {
 protected:
  NoteTranscriptTest() : machine(config()) {
    music.acquire_queue_area();
    music.reset_music();
  }
  static machines::sim::SimConfig config() {
    machines::sim::SimConfig config;
    config.max_seconds = 600;
    return config;
  }

  machines::sim::SimulatedMachine machine;
  host::Variables variables;
  NoteTranscript transcript;
  Music music{machine, variables, &transcript};
};

TEST_F(NoteTranscriptTest, EachCallIsOneLine) {
  struct Case {
    std::string_view text;
    std::string_view line;
  };
  // Each text is played after the ones above it, from the settings they left.
  const Case cases[] = {
      {"mnt120l4", ""},  // a header queues nothing
      {"o2a b o3c#", "A4/1 B4/1 C#5/1"},
      {"ml o2a mn b ms o3c", "A4/1 B4/1 C5/1"},  // every articulation reads the whole length
      {"mn o2a8. b16 c4.. d2", "A4/.75 B4/.25 C4/1.75 D4/2"},
      {"l12 ccc l4", "C4/.3333 C4/.3333 C4/.3333"},
      {"c c", "C4/1 C4/1"},                               // a silent remainder parts the two
      {"ml c2 mn c8 p8", "C4/2.5 r/.5"},                  // a legato note tied to the same pitch
      {"ml c d e mn", "C4/1 D4/1 E4/1"},                  // legato at other pitches stays apart
      {"p4p4p8 n0 c", "r/3.5 C4/1"},                      // rests in a row are one rest
      {"t255 c16 c8. t60 c t120", "C4/.25 C4/.75 C4/1"},  // each note in its own tempo
      {"n57", "G#6/1"},
      {"", ""},
  };
  std::string expected;
  for (const Case& c : cases) {
    music.play(c.text);
    expected += std::string(c.line) + '\n';
  }
  EXPECT_EQ(transcript.text(), expected);
}

TEST_F(NoteTranscriptTest, APhraseThatFillsTheQueueIsReadOnceNoteByNote) {
  // 28 notes in 56 entries: the queue fills and refuses requests that are asked for again.
  music.play("o2 l16 cdefgab cdefgab cdefgab cdefgab l4");
  std::string expected;
  for (int round = 0; round < 4; ++round)
    expected += "C4/.25 D4/.25 E4/.25 F4/.25 G4/.25 A4/.25 B4/.25 ";
  expected.back() = '\n';
  EXPECT_EQ(transcript.text(), expected);
}

TEST_F(NoteTranscriptTest, TheRequestJingleReadsInTriplets) {
  music.play("MNL12O2GGEAL6GE");
  EXPECT_EQ(transcript.text(), "G4/.3333 G4/.3333 E4/.3333 A4/.3333 G4/.6667 E4/.6667\n");
}

}  // namespace
}  // namespace music

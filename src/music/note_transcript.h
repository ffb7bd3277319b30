// What each call of `play` queued, written as notes for a person to read beside a score: one
// line a call, each note as its pitch name and octave in scientific pitch (A4 is 440 Hz) and its
// length in quarter notes of the tempo it was read at, a rest as "r", e.g. "G4/1 G4/.5 A4/.5".
// A call that queued nothing, such as a carol's header, gives an empty line.
//
// The pitch is the semitone nearest to the tone the divisor makes. A note's length is its
// sounding part and its silent remainder together, written the way the notation writes it: the
// plainest length and dots whose duration units, at the note's tempo and split as one of the
// three articulations splits them, give exactly those two parts. So a quarter note reads 1
// whether it is played legato, normal or staccato, and the unit that the split can lose does not
// show as a shorter note.
//
// What the speaker plays as one sound is written as one: a note with no silent remainder
// followed by a note of the same pitch is one held tone (the notation's tie, a legato note and
// then the same pitch), and rests in a row are one rest.
#pragma once

#include <cstdint>

#include <optional>
#include <string>
#include <vector>
#include "platform/machine.h"

#include "music/play_watcher.h"

namespace music {

class NoteTranscript : public PlayWatcher {
 public:
  void play_begins() override;
  void tone_queued(platform::ToneKind kind, std::uint16_t frequency, std::uint16_t units,
                   std::uint8_t tempo) override;

  // Every call's line, each ended by a line feed.
  std::string text() const;

 private:
  struct QueuedNote {
    std::uint16_t divisor = 0;  // the silence divisor for a rest
    std::uint16_t sounding_units = 0;
    std::optional<std::uint16_t> remainder_units;
    std::uint8_t tempo = 0;
  };
  std::vector<std::vector<QueuedNote>> calls_;
};

// "A4" for the divisor of a 440 Hz tone: the nearest semitone, sharps for the black keys.
std::string pitch_name(std::uint16_t divisor);

// A note's length in quarter notes from what it queued at `tempo`; a rest is a note without a
// remainder. Falls back to the plain ratio to a quarter note's units when no length and dots of
// the notation give those parts.
double note_quarters(std::uint16_t sounding_units, std::optional<std::uint16_t> remainder_units,
                     int tempo);

// ".5", "1", "1.5", ".3333": at most four decimals, no trailing zeros and no leading zero.
std::string quarters_text(double quarters);

}  // namespace music

// The notation settings that every call of `play` inherits from the one before, for the whole run.
#pragma once

#include <cstdint>

namespace music {

// How much of a note's length sounds. For staccato and normal the value is also how many times
// the length is halved to get the silent remainder after the note.
enum class Articulation : std::uint8_t { legato = 1, staccato = 2, normal = 3 };

struct MusicSettings {
  std::uint8_t tempo = 120;         // quarter notes per minute, 32 to 255
  std::uint8_t default_length = 4;  // 1 whole, 2 half, 4 quarter ... up to 64
  std::uint8_t octave = 4;          // 0 to 6
  Articulation articulation = Articulation::normal;
  bool background = false;  // play returns once all is queued instead of waiting for the music
  // A note's sounding part was queued but its silent remainder was refused by a full queue; when
  // the note is read again only the remainder is asked for.
  bool pending_remainder = false;

  friend bool operator==(const MusicSettings&, const MusicSettings&) = default;
};

}  // namespace music

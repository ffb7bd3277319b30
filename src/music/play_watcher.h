// Whoever wants to know what each call of `play` queued: greeting-sim's record of the tunes as
// notes, a test. The music service tells it of every call and every request the queue took.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace music {

class PlayWatcher {
 public:
  virtual ~PlayWatcher() = default;
  // A call of play begins; the requests that follow belong to it.
  virtual void play_begins() = 0;
  // A request the queue accepted, as the interpreter made it: kind 1 for a note's sounding part
  // or a rest, kind 0 for a note's silent remainder, `frequency` in hertz (0 for silence),
  // `units` in duration units, read at `tempo`. A request the full queue refused is told only
  // once it is taken.
  virtual void tone_queued(platform::ToneKind kind, std::uint16_t frequency, std::uint16_t units,
                           std::uint8_t tempo) = 0;
};

}  // namespace music

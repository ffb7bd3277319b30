// A recording of what reached a sink, held against the simulator's sound of the same run:
// the holes in its notes (a server that ran dry), how much of the first note was heard, when
// the tune began after the run did, and how far its end drifted from its beginning.
//
// A hole is silence of a millisecond or more where the simulator has a note; one that begins or
// ends on a rest lengthens that rest. Servers play what comes after a hole late (or drop part
// of it), so the recording is matched to the simulator rest by rest, each rest found within the
// holes' worth of lateness since the one before.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace sound_servers {

struct Alignment {
  int rests_matched = 0;
  int rests = 0;
  int holes = 0;
  double hole_milliseconds = 0;
  double longest_hole_milliseconds = 0;
  // The simulator's first note less what was heard of it (0: whole).
  double first_note_short_milliseconds = 0;
  // Where the run's start falls in the recording, as the simulator's tune places it, after the
  // run's start on the monotonic clock.
  double tune_late_milliseconds = 0;
  // How much later the last note ended than the first began, against the simulator.
  double drift_milliseconds = 0;
};

// A sound and the level of its loudest plateau: the speaker's swing at the loudness it plays at.
struct Heard {
  std::span<const float> sound;
  double amplitude = 0;
};

// `first_sample_nanoseconds`: the recording's first sample on the monotonic clock; the
// simulator's sound begins with its run. Rests are compared as the simulator renders them,
// since a note leaves the DC blocker's fading level behind it, longer after a low note. Nothing
// when nothing was heard, or no rest could be matched.
std::optional<Alignment> align(Heard recorded, Heard simulated, int sample_rate_hz,
                               std::int64_t first_sample_nanoseconds,
                               std::int64_t run_started_nanoseconds);

}  // namespace sound_servers

// Where a device that takes the ticks over from the timer begins the music it sounds.
//
// A device that sounds nothing of the music yet (newly opened, or back from a rest) may begin a
// little late, so that the note that has just begun is heard from its start instead of cut: its
// first sample sounds the instant that note began, and everything after it lands as late as the
// note did. It never begins later than `late_limit` after the music's time. A device that takes
// the ticks back after a stall, or one whose first callback comes long after the note began,
// goes on from now: what sounded in the gap is lost, never played late.
#pragma once

#include <cstdint>

#include "machines/real/audio/speaker_log.h"

namespace machines::real::audio {

// The music's instant, on the monotonic clock, that the device's next sample sounds.
std::int64_t take_over_point(const SpeakerLog& log, std::int64_t now_nanoseconds, bool fresh,
                             std::int64_t late_limit_nanoseconds);

}  // namespace machines::real::audio

// The device's pace held to real time. A device takes samples at its own pace: a sound card by
// its own clock, a server by the pace its sink asks, and some (a file, some virtual and network
// sinks) as fast as they come. The music's time must not follow it: the sound it has taken is
// compared with the monotonic clock since an anchor, and a device that runs ahead by more than
// its limit waits in its callback, while one that has fallen behind by more than its limit (a
// stall, a server that lost time) skips ahead, its ticks run at once, so the music keeps its
// time and only sound is lost.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace machines::real::audio {

struct PaceLimits {
  platform::Cycles ahead = 0;   // how far ahead of real time the sound may run
  platform::Cycles behind = 0;  // how far behind it may fall
};

enum class PaceAction {
  keep,      // within its limits: the device goes on
  wait,      // too far ahead: the callback waits, then goes on
  catch_up,  // too far behind: the sound skips ahead to where real time stands
};

struct PaceVerdict {
  PaceAction action = PaceAction::keep;
  std::int64_t wait_nanoseconds = 0;  // wait: until the sound stands at its limit again
  platform::Cycles skip_cycles = 0;   // catch_up: how far the sound skips
};

class DevicePace {
 public:
  DevicePace() = default;
  explicit DevicePace(PaceLimits limits) : limits_(limits) {}

  // The device's sound at `position` (cycles of its own sound's clock) is due now.
  void anchor(std::int64_t now_nanoseconds, platform::Cycles position);
  // What to do when the device asks for sound from `position` at `now`.
  PaceVerdict judge(std::int64_t now_nanoseconds, platform::Cycles position) const;
  // The sound skipped `cycles` ahead: the same instants fall that much earlier in it.
  void skip(platform::Cycles cycles) { anchor_position_ -= cycles; }
  // When, by the anchor, the sound at `position` is due.
  std::int64_t instant_of(platform::Cycles position) const;
  // How far the sound at `position` stands ahead of real time at `now` (negative: behind).
  platform::Cycles lead(std::int64_t now_nanoseconds, platform::Cycles position) const;

 private:
  PaceLimits limits_;
  std::int64_t anchor_nanoseconds_ = 0;
  platform::Cycles anchor_position_ = 0;
};

}  // namespace machines::real::audio

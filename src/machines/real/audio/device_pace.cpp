/*
 * Measures the sound against one anchor, an instant paired with a position, so anchor() must come
 * before any judgement means anything.
 */
#include "machines/real/audio/device_pace.h"

#include "machines/real/audio/music_time.h"

namespace machines::real::audio {

void DevicePace::anchor(std::int64_t now_nanoseconds, platform::Cycles position) {
  anchor_nanoseconds_ = now_nanoseconds;
  anchor_position_ = position;
}

platform::Cycles DevicePace::lead(std::int64_t now_nanoseconds, platform::Cycles position) const {
  return position - (anchor_position_ + cycles_in(now_nanoseconds - anchor_nanoseconds_));
}

std::int64_t DevicePace::instant_of(platform::Cycles position) const {
  return anchor_nanoseconds_ + nanoseconds_in(position - anchor_position_);
}

PaceVerdict DevicePace::judge(std::int64_t now_nanoseconds, platform::Cycles position) const {
  const platform::Cycles ahead = lead(now_nanoseconds, position);
  if (ahead > limits_.ahead) {
    return {PaceAction::wait, nanoseconds_in(ahead - limits_.ahead), 0};
  }
  // The whole lag is skipped, not just the excess: with limits of 100 ahead and 300 behind, a lead
  // of -350 skips 350, while 150 waits for 50.
  if (-ahead > limits_.behind) return {PaceAction::catch_up, 0, -ahead};
  return {};
}

}  // namespace machines::real::audio

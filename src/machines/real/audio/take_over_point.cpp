/*
 * Picks between now and the earliest onset the log holds within the late limit.
 */
#include "machines/real/audio/take_over_point.h"

namespace machines::real::audio {

std::int64_t take_over_point(const SpeakerLog& log, std::int64_t now_nanoseconds, bool fresh,
                             std::int64_t late_limit_nanoseconds) {
  if (!fresh) return now_nanoseconds;
  // Both ends count: an onset exactly the limit ago is still used.
  return log.first_onset_between(now_nanoseconds - late_limit_nanoseconds, now_nanoseconds)
      .value_or(now_nanoseconds);
}

}  // namespace machines::real::audio

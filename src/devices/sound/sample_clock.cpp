#include "devices/sound/sample_clock.h"

namespace devices::sound {

SamplePosition SampleClock::position_of(platform::Cycles cycle) const {
  // Splitting off whole seconds first keeps every product far from the 64-bit limit, however
  // long the sound runs.
  const std::int64_t seconds = cycle / platform::cycles_per_second;
  const std::int64_t within = (cycle % platform::cycles_per_second) * sample_rate_hz_;
  return {seconds * sample_rate_hz_ + within / platform::cycles_per_second,
          within % platform::cycles_per_second};
}

std::int64_t SampleClock::samples_complete_at(platform::Cycles cycle) const {
  return position_of(cycle).whole + 1;
}

platform::Cycles SampleClock::cycles_needed_for(std::int64_t samples) const {
  if (samples <= 0) return 0;
  // The last of them, sample n - 1, lies at (n - 1) * 1,193,180 / rate cycles; a change exactly
  // there no longer reaches it, so the bound is that instant rounded up.
  const std::int64_t last = samples - 1;
  const std::int64_t seconds = last / sample_rate_hz_;
  const std::int64_t within = (last % sample_rate_hz_) * platform::cycles_per_second;
  return seconds * platform::cycles_per_second + (within + sample_rate_hz_ - 1) / sample_rate_hz_;
}

}  // namespace devices::sound

// Where the timer's cycles fall on the axis of sound samples. Sample m is the instant m / rate
// seconds; cycle c is the instant c / 1,193,180 seconds. Both are counted from the same zero, and
// every conversion is done in integers, so an hour of sound is as exact as its first second.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace devices::sound {

// A cycle's place between two samples: `whole` samples and `remainder` / 1,193,180 of a sample.
struct SamplePosition {
  std::int64_t whole = 0;
  std::int64_t remainder = 0;  // 0 to cycles_per_second - 1

  friend bool operator==(const SamplePosition&, const SamplePosition&) = default;
};

class SampleClock {
 public:
  explicit SampleClock(int sample_rate_hz) : sample_rate_hz_(sample_rate_hz) {}

  int sample_rate_hz() const { return sample_rate_hz_; }

  // The exact position of a cycle (0 or later) on the sample axis.
  SamplePosition position_of(platform::Cycles cycle) const;

  // How many samples, counted from sample 0, lie at or before `cycle`: a change at that cycle or
  // later can no longer touch them.
  std::int64_t samples_complete_at(platform::Cycles cycle) const;

  // The earliest cycle by which the first `samples` samples are complete: every change that can
  // reach them comes before it.
  platform::Cycles cycles_needed_for(std::int64_t samples) const;

 private:
  int sample_rate_hz_;
};

}  // namespace devices::sound

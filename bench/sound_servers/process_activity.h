// How often a process wakes and how much processor time it takes, from what the kernel counts
// for each of its threads: every switch from it, and its time on a processor.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>

namespace sound_servers {

struct ActivityCount {
  std::int64_t switches = 0;  // voluntary and involuntary, over all threads
  std::int64_t processor_nanoseconds = 0;
  std::int64_t at_nanoseconds = 0;  // on the monotonic clock
};

std::optional<ActivityCount> count_activity(pid_t pid);

struct Activity {
  double wakes_per_second = 0;
  double processor_percent = 0;  // of one core
};

// What the process did between two counts.
Activity activity_between(const ActivityCount& from, const ActivityCount& to);

}  // namespace sound_servers

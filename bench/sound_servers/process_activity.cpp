/*
 * Sums the kernel's counters from /proc over a process's threads and stamps the sums with the
 * time, so that two such counts, subtracted, give rates.
 */
#include "process_activity.h"

#include <time.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace sound_servers {

std::optional<ActivityCount> count_activity(pid_t pid) {
  const std::filesystem::path process = "/proc/" + std::to_string(pid);
  ActivityCount count;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(process / "task", error)) {
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("voluntary_ctxt_switches:") ||
          line.starts_with("nonvoluntary_ctxt_switches:")) {
        // stoll skips the blanks between the colon and the number.
        count.switches += std::stoll(line.substr(line.find(':') + 1));
      }
    }
    // The first field: the thread's time on a processor, in nanoseconds.
    std::ifstream schedule(task.path() / "schedstat");
    std::int64_t on_processor = 0;
    // A thread that ended since the listing has no file to read, and adds nothing.
    if (schedule >> on_processor) count.processor_nanoseconds += on_processor;
  }
  // An unreadable task directory leaves the loop without entries; this keeps that from passing as
  // a count of zero.
  if (error) return std::nullopt;
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  count.at_nanoseconds = now.tv_sec * 1'000'000'000LL + now.tv_nsec;
  return count;
}

Activity activity_between(const ActivityCount& from, const ActivityCount& to) {
  // `to` must be the later count: 50 switches and 20,000,000 ns over 2 s give 25 wakes per second
  // and 1 percent.
  const double seconds = static_cast<double>(to.at_nanoseconds - from.at_nanoseconds) / 1e9;
  return {static_cast<double>(to.switches - from.switches) / seconds,
          100.0 * static_cast<double>(to.processor_nanoseconds - from.processor_nanoseconds) / 1e9 /
              seconds};
}

}  // namespace sound_servers

// Writing to a descriptor that may stop taking bytes (a terminal no one reads, a full pipe) with
// a limit on the wait, so that no write can keep the program from going on or from ending.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace machines::real::posix {

// A moment on the monotonic clock, in nanoseconds, by which a write gives up.
std::int64_t deadline_in(std::int64_t milliseconds);

struct WriteOutcome {
  std::size_t written = 0;  // how many of the bytes went out, from the first
  bool failed = false;      // the descriptor refused them for good (a terminal gone, say)
};

// Writes as many of `bytes` to `fd` as it takes before `deadline`, waiting for room while `fd` is
// full and going on after a write a signal cut short. A pipe or a non-blocking descriptor never
// holds it past the deadline; a blocking terminal may, for the rest of one piece. Safe in a
// signal handler: it calls only write, poll and clock_gettime.
WriteOutcome write_before(int fd, std::string_view bytes, std::int64_t deadline);

}  // namespace machines::real::posix

// Ending a process group this process started, so that nothing it started outlives it: the
// group is asked to end, given a little time, then made to.
#pragma once

#include <sys/types.h>

namespace machines::real::posix {

// How long a child's process group has to end by itself once it has been asked to.
inline constexpr int child_grace_milliseconds = 2000;

// Asks the group that `leader` leads to end (SIGTERM, and SIGCONT so that a stopped member can
// take it), waits up to `grace_milliseconds` for the whole group to be gone, then sends SIGKILL.
// The leader, this process's child, is collected; a leader collected before is fine. Returns
// once the group is gone or killed. Safe in a signal handler: it calls only kill, waitpid,
// nanosleep and clock_gettime, and reads /proc with open, read and getdents.
void end_process_group(pid_t leader, int grace_milliseconds = child_grace_milliseconds);

// Whether any process of the group that `leader` led is still running: an ended member that
// waits to be collected (a zombie) does not count.
bool process_group_alive(pid_t leader);

}  // namespace machines::real::posix

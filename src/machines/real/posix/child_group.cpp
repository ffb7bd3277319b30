#include "machines/real/posix/child_group.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace machines::real::posix {
namespace {

constexpr long look_again_nanoseconds = 10'000'000;

std::int64_t monotonic_milliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// Collects the leader if it has ended; true once it is collected, now or before.
bool collect(pid_t leader, bool block) {
  for (;;) {
    const pid_t got = waitpid(leader, nullptr, block ? 0 : WNOHANG);
    if (got == leader) return true;
    if (got < 0 && errno == EINTR) continue;
    // No such child: it was collected before.
    return got < 0;
  }
}

// The process number a name of /proc stands for, or 0 for any other name.
pid_t number_of(const char* name) {
  pid_t number = 0;
  for (; *name != '\0'; ++name) {
    if (*name < '0' || *name > '9') return 0;
    number = number * 10 + (*name - '0');
  }
  return number;
}

// Whether the process named `name` in /proc (`proc`) is in `group` and has not ended. Its stat
// line reads "PID (COMMAND) STATE PARENT GROUP ...", the command holding any bytes at all.
bool lives_in_group(int proc, const char* name, pid_t group) {
  char path[32] = {};
  std::size_t length = 0;
  for (; name[length] != '\0' && length < 20; ++length) path[length] = name[length];
  const char tail[] = "/stat";
  for (std::size_t i = 0; i < sizeof tail; ++i) path[length + i] = tail[i];
  const int stat = openat(proc, path, O_RDONLY | O_CLOEXEC);
  if (stat < 0) return false;
  char line[512];
  const ssize_t count = read(stat, line, sizeof line - 1);
  close(stat);
  if (count <= 0) return false;
  const char* end = line + count;
  const char* at = end;
  while (at > line && at[-1] != ')') --at;
  // ") S 123 456": the state, then the parent, then the group.
  if (at == line || end - at < 4) return false;
  const char state = at[1];
  at += 3;
  while (at < end && *at != ' ') ++at;
  pid_t member_of = 0;
  for (++at; at < end && *at >= '0' && *at <= '9'; ++at) member_of = member_of * 10 + (*at - '0');
  return member_of == group && state != 'Z' && state != 'X';
}

}  // namespace

bool process_group_alive(pid_t leader) {
  if (kill(-leader, 0) != 0 && errno != EPERM) return false;
  // Something is there, but an ended member waits as a zombie until its parent, init once its
  // own parent has gone, collects it, which may take a while: only a living member counts.
  const int proc = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (proc < 0) return true;
  bool living = false;
  char entries[4096];
  for (;;) {
    const long count = syscall(SYS_getdents64, proc, entries, sizeof entries);
    if (count <= 0) break;
    for (long at = 0; at < count && !living;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
      at += entry->d_reclen;
      const pid_t pid = number_of(entry->d_name);
      living = pid > 0 && lives_in_group(proc, entry->d_name, leader);
    }
    if (living) break;
  }
  close(proc);
  return living;
}

void end_process_group(pid_t leader, int grace_milliseconds) {
  if (leader <= 0) return;
  kill(-leader, SIGTERM);
  kill(-leader, SIGCONT);
  bool collected = false;
  const std::int64_t give_up = monotonic_milliseconds() + grace_milliseconds;
  for (;;) {
    collected = collected || collect(leader, false);
    // A collected leader leaves the group to the members it started, if any are left.
    if (collected && !process_group_alive(leader)) return;
    if (monotonic_milliseconds() >= give_up) break;
    timespec pause_time{0, look_again_nanoseconds};
    nanosleep(&pause_time, nullptr);
  }
  kill(-leader, SIGKILL);
  if (!collected) collect(leader, true);
}

}  // namespace machines::real::posix

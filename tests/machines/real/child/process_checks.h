// What the child tests look for in the processes a run started.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace machines::real::child::testing {

// Whether process `pid` has ended: no longer there, or a zombie waiting to be collected.
inline bool ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  // The state follows the command's name in parentheses, which may hold blanks itself.
  const std::size_t name_end = line.rfind(')');
  return name_end != std::string::npos && line.size() > name_end + 2 && line[name_end + 2] == 'Z';
}

// Whether process `pid` ends within `time_out`.
inline bool ends_within(pid_t pid, std::chrono::milliseconds time_out) {
  const auto give_up = std::chrono::steady_clock::now() + time_out;
  while (!ended(pid)) {
    if (std::chrono::steady_clock::now() >= give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace machines::real::child::testing

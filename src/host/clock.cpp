#include "host/clock.h"

#include <cstdio>

namespace host {

std::int32_t pause_limit_ticks(std::int32_t seconds) {
  if (seconds <= 0 || seconds >= 131'072) return 0;
  // 18 ticks a second, and a fifth of a tick more, rounded: the clock runs at 18.2 ticks a second.
  std::int32_t fifths = seconds / 5 + (seconds % 5 >= 3 ? 1 : 0);
  return 18 * seconds + fifths;
}

std::string Clock::date_string() const {
  platform::LocalTime now = machine_.local_now();
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", now.month, now.day, now.year % 10'000);
  return text;
}

std::string Clock::time_string() const {
  platform::LocalTime now = machine_.local_now();
  int hour = now.hour;
  int minute = now.minute;
  int second = now.second;
  // Half a second or more counts as the next second; the carry stops at midnight, and the date
  // is not touched: it is a reading of its own.
  if (now.hundredths >= 50 && ++second == 60) {
    second = 0;
    if (++minute == 60) {
      minute = 0;
      if (++hour == 24) hour = 0;
    }
  }
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
  return text;
}

float Clock::seconds_since_midnight() const {
  platform::LocalTime now = machine_.local_now();
  long long hundredths = ((now.hour * 60LL + now.minute) * 60 + now.second) * 100 + now.hundredths;
  return static_cast<float>(static_cast<double>(hundredths) / 100.0);
}

void Clock::pause(std::int32_t seconds) {
  platform::KeyboardBuffer& keyboard = machine_.keyboard();
  const std::uint64_t presses_at_start = keyboard.press_count();
  const std::int32_t limit = pause_limit_ticks(seconds);
  // The first tick counted is the one that follows the start; the pause ends on the last one.
  const platform::Cycles deadline = limit == 0 ? platform::no_deadline
                                               : machine_.next_clock_tick(machine_.cycles()) +
                                                     (limit - 1) * platform::clock_tick_cycles;
  while (keyboard.press_count() == presses_at_start && machine_.cycles() < deadline) {
    machine_.wait(deadline);
  }
}

}  // namespace host

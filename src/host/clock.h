// The clock service: the date and time as fixed-width text, the seconds since midnight, and the
// pause that waits for a number of seconds or a key press. Every operation reads the machine's
// clock afresh; nothing is kept.
#pragma once

#include <cstdint>
#include <string>

#include "platform/machine.h"

namespace host {

// The clock ticks a pause of `seconds` lasts, or 0 when it waits for a key press only.
std::int32_t pause_limit_ticks(std::int32_t seconds);

class Clock {
 public:
  explicit Clock(platform::Machine& machine) : machine_(machine) {}

  std::string date_string() const;  // mm-dd-yyyy
  std::string time_string() const;  // hh:mm:ss, rounded to the nearest second
  float seconds_since_midnight() const;
  // Waits until the limit's clock ticks have passed or a key is pressed. The key stays in the
  // keyboard buffer; a key already waiting when the pause begins does not end it.
  void pause(std::int32_t seconds);

 private:
  platform::Machine& machine_;
};

}  // namespace host

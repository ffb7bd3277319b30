// Building simulated machines with typed keys or redirected input for the command processor.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machines/sim/key_script.h"
#include "machines/sim/simulated_machine.h"
#include "platform/calendar.h"

namespace dos_shell {

// Keys typed from the start, one a clock tick.
inline machines::sim::SimConfig typing(platform::LocalTime start, std::string_view keys) {
  machines::sim::SimConfig config;
  config.start = start;
  config.max_seconds = 120;
  std::optional<std::vector<machines::sim::ScriptedKey>> parsed =
      machines::sim::parse_key_script(keys);
  if (!parsed) {
    ADD_FAILURE() << "bad key script: " << keys;
  } else {
    config.keys.push_back({0, *parsed});
  }
  return config;
}

// Standard input redirected from `text`; no keys.
inline machines::sim::SimConfig redirected(platform::LocalTime start, std::string text) {
  machines::sim::SimConfig config;
  config.start = start;
  config.max_seconds = 120;
  config.stdin_text = std::move(text);
  return config;
}

// The time of day the clock would read now had nobody set it: the start plus the virtual time
// that has passed, in hundredths.
inline std::int64_t unset_hundredths_now(const machines::sim::SimulatedMachine& machine,
                                         const platform::LocalTime& start) {
  return platform::hundredths_of_day(start) +
         static_cast<std::int64_t>(machine.virtual_seconds() * 100);
}

}  // namespace dos_shell

// One change of the speaker at its cycle of the machine's time line: what the page's machine
// hands the page's sound, which makes the samples from them.
#pragma once

#include <cstdint>
#include <span>

#include "platform/machine.h"

namespace machines::web {

struct SpeakerChange {
  enum class Kind : std::uint8_t { switch_on, switch_off, divisor };
  platform::Cycles at = 0;
  Kind kind = Kind::divisor;
  std::uint16_t divisor = 0;  // for Kind::divisor

  friend bool operator==(const SpeakerChange&, const SpeakerChange&) = default;
};

// Between the program and the audio thread the changes go as numbers, three a change: its
// cycle, its kind's number and its divisor, each exact in a double.
inline constexpr int numbers_per_change = 3;

inline void write_change(const SpeakerChange& change, std::span<double, numbers_per_change> to) {
  to[0] = static_cast<double>(change.at);
  to[1] = static_cast<double>(change.kind);
  to[2] = change.divisor;
}

inline SpeakerChange read_change(std::span<const double, numbers_per_change> from) {
  return {static_cast<platform::Cycles>(from[0]), static_cast<SpeakerChange::Kind>(from[1]),
          static_cast<std::uint16_t>(from[2])};
}

}  // namespace machines::web

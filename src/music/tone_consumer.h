// Where the notation interpreter sends its tone requests: the tone queue in a run, a recorder in
// a test.
#pragma once

#include <cstdint>

namespace music {

enum class EnqueueAnswer { accepted, full };

// Kind 1 is a note's sounding part or a rest, kind 0 a note's silent remainder.
inline constexpr std::uint8_t sounding_kind = 1;
inline constexpr std::uint8_t remainder_kind = 0;

class ToneConsumer {
 public:
  virtual ~ToneConsumer() = default;
  // `frequency` in hertz, 0 for silence; `units` in duration units of about 1/400 second.
  virtual EnqueueAnswer enqueue_tone(std::uint8_t kind, std::uint16_t frequency,
                                     std::uint16_t units) = 0;
};

}  // namespace music

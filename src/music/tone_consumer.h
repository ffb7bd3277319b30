// Where the notation interpreter sends its tone requests: the tone queue in a run, a recorder in
// a test.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace music {

enum class EnqueueAnswer { accepted, full };

class ToneConsumer {
 public:
  virtual ~ToneConsumer() = default;
  // `frequency` in hertz, 0 for silence; `units` in duration units of about 1/400 second.
  virtual EnqueueAnswer enqueue_tone(platform::ToneKind kind, std::uint16_t frequency,
                                     std::uint16_t units) = 0;
};

}  // namespace music

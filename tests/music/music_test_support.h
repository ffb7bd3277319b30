// Helpers shared by the music tests: a consumer that records tone requests and refuses them
// past a limit, and the catcher that turns a raised failure into its number.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "../support/run_end_support.h"
#include "host/variables.h"
#include "music/cursor_stack.h"
#include "music/music_settings.h"
#include "music/notation.h"
#include "music/tone_consumer.h"

namespace music {

// The two kinds of tone, as the tests' tables write them.
inline constexpr platform::ToneKind sounds = platform::ToneKind::sounding;
inline constexpr platform::ToneKind silent = platform::ToneKind::silent_remainder;

}  // namespace music

namespace music::testing {

struct Request {
  platform::ToneKind kind = platform::ToneKind::silent_remainder;
  std::uint16_t frequency = 0;
  std::uint16_t units = 0;

  friend bool operator==(const Request&, const Request&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Request& request) {
    return out << "{kind " << static_cast<int>(request.kind) << ", " << request.frequency << " Hz, "
               << request.units << " units}";
  }
};

using Requests = std::vector<Request>;

class RecordingConsumer : public ToneConsumer {
 public:
  EnqueueAnswer enqueue_tone(platform::ToneKind kind, std::uint16_t frequency,
                             std::uint16_t units) override {
    if (requests.size() >= accept_limit) return EnqueueAnswer::full;
    requests.push_back({kind, frequency, units});
    return EnqueueAnswer::accepted;
  }

  Requests requests;
  // Requests beyond this many are refused as if the queue were full.
  std::size_t accept_limit = std::numeric_limits<std::size_t>::max();
};

// Interprets a whole text with a consumer that never fills, as one call of play would.
inline Requests interpret(MusicSettings& settings, std::string_view text,
                          const host::Variables& variables = {}) {
  CursorStack cursors;
  cursors.push(text);
  RecordingConsumer consumer;
  if (read_music(settings, cursors, consumer, variables) != ReadEnd::text_done) {
    ADD_FAILURE() << "an unlimited consumer reported a full queue";
  }
  return consumer.requests;
}

using support::failure_of;

}  // namespace music::testing

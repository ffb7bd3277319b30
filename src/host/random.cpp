/*
 * Keeps one 24-bit state that is read out as a fraction from 0 to below 1; reseeding replaces its
 * upper 16 bits, a negative argument all 24.
 */
#include "host/random.h"

#include <cmath>
#include <cstring>

#include "host/run_end.h"
#include "platform/bit_cast.h"

namespace host {

namespace {
constexpr std::uint32_t state_mask = 0xFFFFFF;
}

float RandomSource::next_random() {
  state_ = static_cast<std::uint32_t>(
      (static_cast<std::uint64_t>(state_) * multiplier + increment) & state_mask);
  return number();
}

void RandomSource::reseed(double seed) {
  std::uint64_t pattern = platform::bit_cast<std::uint64_t>(seed);
  // The seed's low 32 bits have no effect: 1.0 has the top words 0x3FF0 and 0x0000, giving 0x3FF0.
  std::uint32_t middle = static_cast<std::uint32_t>((pattern >> 32) & 0xFFFF) ^
                         static_cast<std::uint32_t>((pattern >> 48) & 0xFFFF);
  state_ = (middle << 8) | (state_ & 0xFF);
}

float RandomSource::draw(float argument) {
  if (argument == 0.0f) return number();
  if (argument < 0.0f) {
    std::uint32_t bytes = platform::bit_cast<std::uint32_t>(argument);
    std::uint32_t b0 = bytes & 0xFF, b1 = (bytes >> 8) & 0xFF, b2 = (bytes >> 16) & 0xFF,
                  b3 = bytes >> 24;
    // The top byte is added back in at the bottom: -1.0 is 0xBF800000, giving 0x8000BF before the
    // advance.
    state_ = (b0 + 256 * b1 + 65'536 * b2 + b3) & state_mask;
  }
  return next_random();
}

}  // namespace host

// Small helpers the sound tests share: traces to play and measurements of the sound they give.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "machines/sim/simulated_machine.h"

namespace devices::sound::testing {

using machines::sim::ToneEvent;

inline ToneEvent start_at(platform::Cycles cycle) {
  return {cycle, ToneEvent::Kind::start, platform::ToneKind::silent_remainder, 0, 0};
}
inline ToneEvent cut_at(platform::Cycles cycle) {
  return {cycle, ToneEvent::Kind::cut, platform::ToneKind::silent_remainder, 0, 0};
}
inline ToneEvent tone_at(platform::Cycles cycle, std::uint16_t divisor) {
  return {cycle, ToneEvent::Kind::tone, platform::ToneKind::sounding, 0, divisor};
}

// The exact sample position of a cycle at a rate, as a real number.
double sample_position(platform::Cycles cycle, int sample_rate_hz);

// Where, between `from` and `to`, the sound first crosses `level` in the given direction,
// interpolated between the two samples on either side.
std::optional<double> crossing(std::span<const float> samples, std::size_t from, std::size_t to,
                               double level, bool rising);

// The instant of the one edge expected within a few samples of `near`, to a small fraction of a
// sample; nothing when there is no edge there.
std::optional<double> edge_centre(std::span<const float> samples, double near);

// The first and the last sample between `from` and `to` at which the sound stands more than
// `level` away from zero: a note's first and last samples when silence surrounds it.
std::optional<std::pair<std::size_t, std::size_t>> loud_span(std::span<const float> samples,
                                                             std::size_t from, std::size_t to,
                                                             double level);

// The frequency of a tone between two samples, from the first and last of its rising zero
// crossings.
double tone_frequency(std::span<const float> samples, std::size_t from, std::size_t to,
                      int sample_rate_hz);

double peak_of(std::span<const float> samples);

}  // namespace devices::sound::testing

#include "devices/sound/speaker_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "devices/sound/speaker_tuning.h"
#include "platform/assertion.h"

namespace devices::sound {

namespace {

// Samples rendered per step: bounds how far the edges run ahead of the output, and so the memory
// the pending rises take.
constexpr std::int64_t render_chunk_samples = 1024;

// Below this the DC blocker's fading output is taken as zero, so that long silences never sink
// into denormal numbers, which are slow on common processors.
constexpr double smallest_output = 1e-30;

// The wave's amplitude in level units: fine enough that their rounding lies far below hearing.
constexpr std::int64_t amplitude_units = std::int64_t{1} << 28;
constexpr double output_per_unit = speaker_amplitude / static_cast<double>(amplitude_units);

std::uint32_t timer_count(std::uint16_t divisor) {
  return divisor == 0 ? 65'536U : divisor;
}

}  // namespace

SpeakerSynth::SpeakerSynth(int sample_rate_hz)
    : clock_(sample_rate_hz),
      kernel_(edge_cutoff_fraction),
      dc_pole_(std::exp(-2 * std::numbers::pi * dc_blocker_hz / sample_rate_hz)),
      lowest_audible_divisor_(static_cast<std::uint32_t>(
          std::ceil(platform::cycles_per_second /
                    std::min(audible_limit_hz, edge_cutoff_fraction * sample_rate_hz)))) {
  pending_.reserve(4 * render_chunk_samples);
}

bool SpeakerSynth::sounding() const {
  return on_ && divisor_ != 0 && audible(divisor_);
}

bool SpeakerSynth::settled() const {
  if (on_ || sum_ != 0 || dc_input_ != 0 || dc_output_ != 0) return false;
  return std::all_of(pending_.begin() + static_cast<std::ptrdiff_t>(head_), pending_.end(),
                     [](std::int64_t rise) { return rise == 0; });
}

// Mode 3 of the timer: the output is high for the larger half of an odd count.
std::uint32_t SpeakerSynth::half_length(int sign) const {
  return sign > 0 ? (divisor_ + 1) / 2 : divisor_ / 2;
}

void SpeakerSynth::switch_on(platform::Cycles at) {
  advance_edges_to(at);
  on_ = true;
  divisor_ = 0;
  settle_level(edge_time_);
}

void SpeakerSynth::switch_off(platform::Cycles at) {
  advance_edges_to(at);
  on_ = false;
  settle_level(edge_time_);
}

void SpeakerSynth::set_divisor(platform::Cycles at, std::uint16_t divisor) {
  advance_edges_to(at);
  const std::uint32_t count = timer_count(divisor);
  if (divisor_ == 0) {
    sign_ = 1;
    half_elapsed_ = 0;
    divisor_ = count;
  } else {
    const std::uint32_t old_half = half_length(sign_);
    divisor_ = count;
    const std::uint32_t new_half = half_length(sign_);
    half_elapsed_ = old_half == 0 ? 0 : half_elapsed_ * new_half / old_half;
    if (new_half == 0) {
      // A count of 1 has no low half: the wave stands at the start of its high half.
      sign_ = 1;
      half_elapsed_ = 0;
    }
  }
  settle_level(edge_time_);
}

void SpeakerSynth::advance_edges_to(platform::Cycles cycle) {
  if (cycle <= edge_time_) return;
  if (divisor_ != 0) {
    if (sounding()) {
      for (;;) {
        const platform::Cycles edge = edge_time_ + half_length(sign_) - half_elapsed_;
        if (edge >= cycle) break;
        sign_ = -sign_;
        half_elapsed_ = 0;
        edge_time_ = edge;
        settle_level(edge);
      }
      half_elapsed_ += cycle - edge_time_;
    } else {
      // Unheard, the wave's phase still runs on; it is stepped over in one go rather than edge by
      // edge, which matters for the 66 kHz tone of every rest.
      skip_phase(cycle - edge_time_);
    }
  }
  edge_time_ = cycle;
}

void SpeakerSynth::skip_phase(platform::Cycles cycles) {
  const platform::Cycles high = half_length(1);
  platform::Cycles position = (sign_ > 0 ? 0 : high) + half_elapsed_ + cycles;
  position %= divisor_;
  if (position < high) {
    sign_ = 1;
    half_elapsed_ = position;
  } else {
    sign_ = -1;
    half_elapsed_ = position - high;
  }
}

void SpeakerSynth::settle_level(platform::Cycles at) {
  const std::int64_t target = sounding() ? sign_ * amplitude_units : 0;
  if (target == level_) return;
  add_step(at, target - level_);
  level_ = target;
}

void SpeakerSynth::add_step(platform::Cycles at, std::int64_t height) {
  const SamplePosition position = clock_.position_of(at);
  std::int64_t rises[StepKernel::taps];
  kernel_.rises(static_cast<double>(position.remainder) / platform::cycles_per_second, height,
                rises);
  // The step begins on the sample after the edge's instant, which has not been rendered: the
  // edges are never behind the samples that are complete.
  const std::size_t first = head_ + static_cast<std::size_t>(position.whole + 1 - rendered_);
  if (pending_.size() < first + StepKernel::taps) pending_.resize(first + StepKernel::taps, 0);
  for (int tap = 0; tap < StepKernel::taps; ++tap) pending_[first + tap] += rises[tap];
}

void SpeakerSynth::render(std::span<float> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const std::int64_t count =
        std::min<std::int64_t>(render_chunk_samples, static_cast<std::int64_t>(out.size() - done));
    advance_edges_to(clock_.cycles_needed_for(rendered_ + count));
    for (std::int64_t i = 0; i < count; ++i) {
      if (head_ < pending_.size()) {
        sum_ += pending_[head_];
        pending_[head_++] = 0;
      }
      const double input = static_cast<double>(sum_) * output_per_unit;
      dc_output_ = input - dc_input_ + dc_pole_ * dc_output_;
      dc_input_ = input;
      if (std::abs(dc_output_) < smallest_output) dc_output_ = 0;
      out[done++] = static_cast<float>(dc_output_);
      ++rendered_;
    }
    if (head_ == pending_.size()) {
      pending_.clear();
      head_ = 0;
    } else if (head_ >= static_cast<std::size_t>(render_chunk_samples)) {
      pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(head_));
      head_ = 0;
    }
  }
}

void SpeakerSynth::skip_silence_to(platform::Cycles at) {
  GREETING_ASSERT(settled(), "a silence is skipped only once the sound has died away");
  // The speaker is off, so the wave's phase is stepped over in one go and no edge is added.
  advance_edges_to(at);
  pending_.clear();
  head_ = 0;
  rendered_ = std::max(rendered_, clock_.samples_complete_at(edge_time_));
}

}  // namespace devices::sound

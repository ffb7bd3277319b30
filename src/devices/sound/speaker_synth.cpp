#include "devices/sound/speaker_synth.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "devices/sound/speaker_tuning.h"
#include "platform/assertion.h"

namespace devices::sound {

namespace {

// Samples rendered per step: bounds how far the edges run ahead of the output, and so the memory
// the pending rises take.
constexpr std::int64_t render_chunk_samples = 1024;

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
      lowest_audible_divisor_(static_cast<std::uint32_t>(
          std::ceil(platform::cycles_per_second /
                    std::min(audible_limit_hz, edge_cutoff_fraction * sample_rate_hz)))),
      dc_blocker_(sample_rate_hz) {
  rises_.assign(4 * render_chunk_samples, 0);
}

bool SpeakerSynth::sounding() const {
  return on_ && divisor_ != 0 && audible(divisor_);
}

bool SpeakerSynth::settled() const {
  if (on_ || sum_ != 0 || !dc_blocker_.settled()) return false;
  const std::size_t mask = rises_.size() - 1;
  for (std::int64_t sample = rendered_; sample < rises_until_; ++sample) {
    if (rises_[static_cast<std::size_t>(sample) & mask] != 0) return false;
  }
  return true;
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
  const std::int64_t first = position.whole + 1;
  GREETING_ASSERT(first >= rendered_, "an edge comes before the samples it reaches are made");
  make_room_until(first + StepKernel::taps);
  const std::size_t mask = rises_.size() - 1;
  for (int tap = 0; tap < StepKernel::taps; ++tap) {
    rises_[static_cast<std::size_t>(first + tap) & mask] += rises[tap];
  }
  rises_until_ = std::max(rises_until_, first + StepKernel::taps);
}

void SpeakerSynth::make_room_until(std::int64_t sample) {
  if (sample - rendered_ <= static_cast<std::int64_t>(rises_.size())) return;
  std::size_t size = rises_.size();
  while (static_cast<std::int64_t>(size) < sample - rendered_) size *= 2;
  std::vector<std::int64_t> grown(size, 0);
  for (std::int64_t pending = rendered_; pending < rises_until_; ++pending) {
    grown[static_cast<std::size_t>(pending) & (size - 1)] =
        rises_[static_cast<std::size_t>(pending) & (rises_.size() - 1)];
  }
  rises_.swap(grown);
}

void SpeakerSynth::render(std::span<float> out) {
  std::array<double, render_chunk_samples> levels;
  for (std::size_t done = 0; done < out.size();) {
    const std::size_t count = std::min(levels.size(), out.size() - done);
    render_levels(std::span(levels).first(count));
    dc_blocker_.filter(std::span(levels).first(count), out.subspan(done, count));
    done += count;
  }
}

void SpeakerSynth::render_levels(std::span<double> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const std::int64_t count =
        std::min<std::int64_t>(render_chunk_samples, static_cast<std::int64_t>(out.size() - done));
    advance_edges_to(clock_.cycles_needed_for(rendered_ + count));
    // The running values are kept in locals through the loop: the rises are stores of the same
    // type as the members, which would otherwise be read back from memory at every sample.
    std::int64_t* rises = rises_.data();
    const std::size_t mask = rises_.size() - 1;
    const std::int64_t with_rises =
        std::min(count, std::max<std::int64_t>(rises_until_ - rendered_, 0));
    const auto first = static_cast<std::size_t>(rendered_);
    std::int64_t sum = sum_;
    double* to = out.data() + done;
    for (std::int64_t i = 0; i < count; ++i) {
      if (i < with_rises) {
        std::int64_t& rise = rises[(first + static_cast<std::size_t>(i)) & mask];
        sum += rise;
        rise = 0;
      }
      to[i] = static_cast<double>(sum) * output_per_unit;
    }
    sum_ = sum;
    rendered_ += count;
    done += static_cast<std::size_t>(count);
  }
}

void SpeakerSynth::skip_silence_to(platform::Cycles at) {
  GREETING_ASSERT(settled(), "a silence is skipped only once the sound has died away");
  // The speaker is off, so the wave's phase is stepped over in one go and no edge is added.
  advance_edges_to(at);
  // Every pending rise is 0, and so is every entry of the ring: it serves from any sample on.
  rendered_ = std::max(rendered_, clock_.samples_complete_at(edge_time_));
  rises_until_ = std::max(rises_until_, rendered_);
}

}  // namespace devices::sound

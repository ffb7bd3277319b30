/*
 * Turns a trace of tone events into sound samples in two stages that are pulled on demand.
 * ToneTraceSound::render asks ToneTraceLevels for a block of levels and hands it to LevelsToSound,
 * which filters it and drops the synthesiser's delay. Each stage keeps its place between calls, so
 * a sound can be asked for in pieces of any size. The events must be in cycle order, since only
 * the next one is looked at.
 */
#include "machines/sim/tone_trace_sound.h"

#include <algorithm>

#include "platform/assertion.h"

namespace machines::sim {

namespace {

constexpr std::int64_t delay_samples = devices::sound::SpeakerSynth::delay_samples;

}  // namespace

// A negative end counts as 0, which leaves only the delay's levels. total_levels_ is worked out
// from end_cycle_, so end_cycle_ must stay declared before it.
ToneTraceLevels::ToneTraceLevels(std::span<const ToneEvent> events, platform::Cycles end_cycle,
                                 int sample_rate_hz)
    : events_(events),
      end_cycle_(std::max<platform::Cycles>(end_cycle, 0)),
      synth_(sample_rate_hz),
      total_levels_(ToneTraceSound::samples_before(end_cycle_, sample_rate_hz) + delay_samples) {}

// Only an event's cycle and divisor reach the synthesiser. Its ticks are not used: a tone lasts
// until the cycle of a later event that changes it.
void ToneTraceLevels::apply(const ToneEvent& event) {
  switch (event.event) {
    case ToneEvent::Kind::start:
      synth_.switch_on(event.cycle);
      break;
    case ToneEvent::Kind::tone:
      synth_.set_divisor(event.cycle, event.divisor);
      break;
    case ToneEvent::Kind::end:
    case ToneEvent::Kind::cut:
      synth_.switch_off(event.cycle);
      break;
  }
}

std::size_t ToneTraceLevels::render(std::span<double> out) {
  std::size_t written = 0;
  while (written < out.size()) {
    const std::int64_t rendered = synth_.samples_rendered();
    if (rendered >= total_levels_) break;
    // An event is made once every sample it cannot reach is out.
    std::int64_t stop = total_levels_;
    // An event past the end is not stepped over, so it also holds back those after it.
    if (next_event_ < events_.size() && events_[next_event_].cycle <= end_cycle_) {
      const std::int64_t due = synth_.clock().samples_complete_at(events_[next_event_].cycle);
      // Going round again applies events due at the same sample one after another, in trace order,
      // before more is rendered.
      if (due <= rendered) {
        apply(events_[next_event_++]);
        continue;
      }
      stop = std::min(stop, due);
    }
    // With 1000 levels rendered, room for 500 and an event due at 1200, this pass stops at 1200;
    // the next applies the event and goes on towards 1500.
    const std::int64_t limit =
        std::min(stop, rendered + static_cast<std::int64_t>(out.size() - written));
    const std::span<double> into = out.subspan(written, static_cast<std::size_t>(limit - rendered));
    // A silence is all zeros, up to the next change: stepped over, not worked out sample by
    // sample, which matters for a long pause.
    if (synth_.settled()) {
      synth_.skip_silence_to(synth_.clock().cycles_needed_for(limit));
      const std::int64_t skipped = synth_.samples_rendered() - rendered;
      GREETING_ASSERT(skipped >= 0 && skipped <= static_cast<std::int64_t>(into.size()),
                      "a silence is stepped over no further than its samples are wanted");
      // When nothing could be skipped, the levels are rendered below instead, so the loop still
      // moves on.
      if (skipped > 0) {
        std::fill(into.begin(), into.begin() + skipped, 0.0);
        written += static_cast<std::size_t>(skipped);
        continue;
      }
    }
    synth_.render_levels(into);
    written += into.size();
  }
  return written;
}

LevelsToSound::LevelsToSound(int sample_rate_hz) : dc_blocker_(sample_rate_hz) {}

std::size_t LevelsToSound::filter(std::span<const double> levels, std::span<float> out) {
  // The synthesiser's first samples come before the run's first instant: filtered, as they
  // lead into the rest, and dropped.
  const auto dropped = static_cast<std::size_t>(
      std::min<std::int64_t>(delay_left_, static_cast<std::int64_t>(levels.size())));
  // The delay may be spread over several calls; dropped_ has room for all of it, so any part fits.
  dc_blocker_.filter(levels.first(dropped), dropped_);
  delay_left_ -= static_cast<std::int64_t>(dropped);
  const std::span<const double> kept = levels.subspan(dropped);
  GREETING_ASSERT(out.size() >= kept.size(), "every level kept has room for its sample");
  dc_blocker_.filter(kept, out);
  return kept.size();
}

ToneTraceSound::ToneTraceSound(std::span<const ToneEvent> events, platform::Cycles end_cycle,
                               int sample_rate_hz)
    : levels_(events, end_cycle, sample_rate_hz),
      sound_(sample_rate_hz),
      total_samples_(levels_.total_levels() - delay_samples) {}

std::int64_t ToneTraceSound::samples_before(platform::Cycles end_cycle, int sample_rate_hz) {
  if (end_cycle <= 0) return 0;
  // Rounded up, because a sample that starts before the end counts: an end at position 2.5 gives
  // samples 0, 1 and 2, so 3, while an end at exactly 2 gives 2.
  const devices::sound::SamplePosition end =
      devices::sound::SampleClock(sample_rate_hz).position_of(end_cycle);
  return end.whole + (end.remainder > 0 ? 1 : 0);
}

std::size_t ToneTraceSound::render(std::span<float> out) {
  std::size_t written = 0;
  while (written < out.size()) {
    // As many levels as the samples still wanted, and the delay's if it is still to come.
    const std::int64_t delay_left = std::max<std::int64_t>(delay_samples - levels_made_, 0);
    // The filter returns nothing for the delay's levels, so they are asked for on top: 100 samples
    // wanted with the delay untouched means 100 plus the delay, up to one block. What is kept then
    // fits in the rest of `out`.
    const auto wanted = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(block_.size()),
                               static_cast<std::int64_t>(out.size() - written) + delay_left));
    const std::size_t made = levels_.render(std::span(block_).first(wanted));
    // The end is told by the levels, not the samples: a block may be all delay and add no sample.
    if (made == 0) break;
    levels_made_ += static_cast<std::int64_t>(made);
    written += sound_.filter(std::span(block_).first(made), out.subspan(written));
  }
  samples_made_ += static_cast<std::int64_t>(written);
  return written;
}

std::vector<float> render_tone_trace(std::span<const ToneEvent> events, platform::Cycles end_cycle,
                                     int sample_rate_hz) {
  ToneTraceSound sound(events, end_cycle, sample_rate_hz);
  std::vector<float> samples(static_cast<std::size_t>(sound.total_samples()));
  const std::size_t made = sound.render(samples);
  GREETING_ASSERT(made == samples.size(), "the whole sound is made in one go");
  return samples;
}

}  // namespace machines::sim

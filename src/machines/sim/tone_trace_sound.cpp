#include "machines/sim/tone_trace_sound.h"

#include <algorithm>

#include "platform/assertion.h"

namespace machines::sim {

namespace {

constexpr std::int64_t delay_samples = devices::sound::SpeakerSynth::delay_samples;

}  // namespace

ToneTraceSound::ToneTraceSound(std::span<const ToneEvent> events, platform::Cycles end_cycle,
                               int sample_rate_hz)
    : events_(events),
      end_cycle_(std::max<platform::Cycles>(end_cycle, 0)),
      synth_(sample_rate_hz),
      total_samples_(samples_before(end_cycle_, sample_rate_hz)) {}

std::int64_t ToneTraceSound::samples_before(platform::Cycles end_cycle, int sample_rate_hz) {
  if (end_cycle <= 0) return 0;
  const devices::sound::SamplePosition end =
      devices::sound::SampleClock(sample_rate_hz).position_of(end_cycle);
  return end.whole + (end.remainder > 0 ? 1 : 0);
}

void ToneTraceSound::apply(const ToneEvent& event) {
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

std::size_t ToneTraceSound::render(std::span<float> out) {
  // The synthesiser's sample s is the sound's sample s - delay: its first samples are dropped.
  const std::int64_t synth_total = total_samples_ + delay_samples;
  std::size_t written = 0;
  while (written < out.size()) {
    const std::int64_t rendered = synth_.samples_rendered();
    if (rendered >= synth_total) break;
    // An event is made once every sample it cannot reach is out.
    std::int64_t stop = synth_total;
    if (next_event_ < events_.size() && events_[next_event_].cycle <= end_cycle_) {
      const std::int64_t due = synth_.clock().samples_complete_at(events_[next_event_].cycle);
      if (due <= rendered) {
        apply(events_[next_event_++]);
        continue;
      }
      stop = std::min(stop, due);
    }
    const bool dropping = rendered < delay_samples;
    const std::int64_t limit =
        dropping ? std::min(stop, delay_samples)
                 : std::min(stop, rendered + static_cast<std::int64_t>(out.size() - written));
    const std::span<float> into =
        dropping ? std::span<float>(dropped_).first(limit - rendered)
                 : out.subspan(written, static_cast<std::size_t>(limit - rendered));
    // A silence is all zeros, up to the next change: stepped over, not worked out sample by
    // sample, which matters for a long pause.
    if (synth_.settled()) {
      synth_.skip_silence_to(synth_.clock().cycles_needed_for(limit));
      const std::int64_t skipped = synth_.samples_rendered() - rendered;
      GREETING_ASSERT(skipped >= 0 && skipped <= static_cast<std::int64_t>(into.size()),
                      "a silence is stepped over no further than its samples are wanted");
      std::fill(into.begin(), into.begin() + skipped, 0.0F);
      if (skipped > 0) {
        if (!dropping) written += static_cast<std::size_t>(skipped);
        samples_made_ += dropping ? 0 : skipped;
        continue;
      }
    }
    synth_.render(into);
    if (!dropping) {
      written += into.size();
      samples_made_ += static_cast<std::int64_t>(into.size());
    }
  }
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

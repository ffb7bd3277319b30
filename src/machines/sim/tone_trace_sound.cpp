#include "machines/sim/tone_trace_sound.h"

#include <algorithm>

#include "devices/sound/speaker_synth.h"

namespace machines::sim {

std::vector<float> render_tone_trace(std::span<const ToneEvent> events, platform::Cycles end_cycle,
                                     int sample_rate_hz) {
  devices::sound::SpeakerSynth synth(sample_rate_hz);
  if (end_cycle < 0) end_cycle = 0;
  const devices::sound::SamplePosition end = synth.clock().position_of(end_cycle);
  const std::int64_t heard = end.whole + (end.remainder > 0 ? 1 : 0);
  const std::int64_t total = heard + devices::sound::SpeakerSynth::delay_samples;

  std::vector<float> samples;
  samples.reserve(static_cast<std::size_t>(total));
  auto render_up_to = [&](std::int64_t count) {
    count = std::min(count, total);
    if (count <= synth.samples_rendered()) return;
    const std::size_t from = samples.size();
    samples.resize(static_cast<std::size_t>(count));
    synth.render(std::span(samples).subspan(from));
  };

  for (const ToneEvent& event : events) {
    if (event.cycle > end_cycle) break;
    render_up_to(synth.clock().samples_complete_at(event.cycle));
    switch (event.event) {
      case ToneEvent::Kind::start:
        synth.switch_on(event.cycle);
        break;
      case ToneEvent::Kind::tone:
        synth.set_divisor(event.cycle, event.divisor);
        break;
      case ToneEvent::Kind::end:
      case ToneEvent::Kind::cut:
        synth.switch_off(event.cycle);
        break;
    }
  }
  render_up_to(total);
  samples.erase(samples.begin(), samples.begin() + devices::sound::SpeakerSynth::delay_samples);
  return samples;
}

}  // namespace machines::sim

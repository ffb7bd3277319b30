// The sound of a simulated run, made from its tone trace: the same synthesiser as the real
// speaker, driven at the exact cycles the trace records, a block at a time, so that a sound of
// any length is made and written in little memory.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "devices/sound/speaker_synth.h"
#include "devices/sound/wav_file.h"
#include "machines/sim/simulated_machine.h"

namespace machines::sim {

// One sample for every instant m / rate seconds before `end_cycle`, sample m being the sound at
// that instant: the synthesiser's own delay is taken out. Events after `end_cycle` are not heard.
class ToneTraceSound {
 public:
  // The trace is read as the sound is made: it must outlive this object.
  ToneTraceSound(std::span<const ToneEvent> events, platform::Cycles end_cycle,
                 int sample_rate_hz = devices::sound::wav_sample_rate_hz);

  // How many samples the whole sound has.
  static std::int64_t samples_before(platform::Cycles end_cycle, int sample_rate_hz);
  std::int64_t total_samples() const { return total_samples_; }
  std::int64_t samples_made() const { return samples_made_; }

  // The next samples into the front of `out`; how many, which is fewer than out.size() only at
  // the end of the sound.
  std::size_t render(std::span<float> out);

 private:
  void apply(const ToneEvent& event);

  std::span<const ToneEvent> events_;
  std::size_t next_event_ = 0;
  platform::Cycles end_cycle_;
  devices::sound::SpeakerSynth synth_;
  std::int64_t total_samples_;
  std::int64_t samples_made_ = 0;
  // Where the synthesiser's first samples, made before the run's first instant, are dropped.
  std::array<float, devices::sound::SpeakerSynth::delay_samples> dropped_{};
};

// The whole sound at once.
std::vector<float> render_tone_trace(std::span<const ToneEvent> events, platform::Cycles end_cycle,
                                     int sample_rate_hz = devices::sound::wav_sample_rate_hz);

}  // namespace machines::sim

// The sound of a simulated run, made from its tone trace: the same synthesiser as the real
// speaker, driven at the exact cycles the trace records, a block at a time, so that a sound of
// any length is made and written in little memory. It is made in two stages, the wave's levels
// and then the DC blocker, which can run on two threads: ToneTraceSound runs both on one.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "devices/sound/dc_blocker.h"
#include "devices/sound/speaker_synth.h"
#include "devices/sound/wav_file.h"
#include "machines/sim/simulated_machine.h"

namespace machines::sim {

// The first stage: the wave's level at every sample of the synthesiser, from its first on.
class ToneTraceLevels {
 public:
  // The trace is read as the levels are made: it must outlive this object. Events after
  // `end_cycle` are not heard.
  ToneTraceLevels(std::span<const ToneEvent> events, platform::Cycles end_cycle,
                  int sample_rate_hz = devices::sound::wav_sample_rate_hz);

  // How many levels there are: the sound's samples and the synthesiser's delay before them.
  std::int64_t total_levels() const { return total_levels_; }
  // The next levels into the front of `out`; how many, fewer than out.size() only at the end.
  std::size_t render(std::span<double> out);

 private:
  void apply(const ToneEvent& event);

  std::span<const ToneEvent> events_;
  std::size_t next_event_ = 0;
  platform::Cycles end_cycle_;
  devices::sound::SpeakerSynth synth_;
  std::int64_t total_levels_;
};

// The second stage: the levels through the DC blocker, the synthesiser's delay taken out, so
// that sample m is the sound at the instant m / rate seconds.
class LevelsToSound {
 public:
  explicit LevelsToSound(int sample_rate_hz = devices::sound::wav_sample_rate_hz);

  // The sound of the next levels into the front of `out`, which holds as many samples as there
  // are levels; how many samples, fewer than levels while the delay is being taken out.
  std::size_t filter(std::span<const double> levels, std::span<float> out);

 private:
  devices::sound::DcBlocker dc_blocker_;
  std::int64_t delay_left_ = devices::sound::SpeakerSynth::delay_samples;
  std::array<float, devices::sound::SpeakerSynth::delay_samples> dropped_{};
};

// One sample for every instant m / rate seconds before `end_cycle`, sample m being the sound at
// that instant.
class ToneTraceSound {
 public:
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
  ToneTraceLevels levels_;
  LevelsToSound sound_;
  std::int64_t total_samples_;
  std::int64_t samples_made_ = 0;
  std::int64_t levels_made_ = 0;
  std::array<double, 4096> block_{};
};

// The whole sound at once.
std::vector<float> render_tone_trace(std::span<const ToneEvent> events, platform::Cycles end_cycle,
                                     int sample_rate_hz = devices::sound::wav_sample_rate_hz);

}  // namespace machines::sim

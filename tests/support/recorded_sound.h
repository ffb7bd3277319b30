// What the tests of the real machine's sound share: the sound SDL's disk driver records in place
// of a sound card, and the check of one stretch of it against what was to sound there.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "devices/sound/speaker_tuning.h"
#include "machines/sim/simulated_machine.h"
#include "platform/machine.h"
#include "sound_checks.h"

namespace machines::real::testing {

// A file of this process's own in the temporary folder, apart from other runs of the tests.
inline std::filesystem::path scratch_path(const std::string& name) {
  return std::filesystem::path(::testing::TempDir()) / (std::to_string(::getpid()) + "_" + name);
}

// How fast the disk driver takes the sound.
enum class DiskPace {
  // As fast as it can: the sound keeps its own time.
  at_once,
  // At the device's own pace, as a sound card takes it.
  real_time,
};

// Makes SDL's disk driver record into a fresh file of that name.
inline std::filesystem::path recording_file(const std::string& name,
                                            DiskPace pace = DiskPace::at_once) {
  const std::filesystem::path file = scratch_path(name);
  std::filesystem::remove(file);
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  if (pace == DiskPace::at_once) {
    ::setenv("SDL_DISKAUDIODELAY", "0", 1);
  } else {
    ::unsetenv("SDL_DISKAUDIODELAY");
  }
  return file;
}

// The samples the disk driver wrote, first channel only; the file is removed.
inline std::vector<float> take_first_channel(const std::filesystem::path& file, int channels) {
  std::vector<float> recorded;
  {
    std::ifstream in(file, std::ios::binary);
    for (float sample; in.read(reinterpret_cast<char*>(&sample), sizeof sample);) {
      recorded.push_back(sample);
    }
  }
  std::filesystem::remove(file);
  std::vector<float> sound;
  for (std::size_t i = 0; i + channels <= recorded.size(); i += channels) {
    sound.push_back(recorded[i]);
  }
  return sound;
}

// What is left out at either end of a stretch of sound that is checked: the edges and their
// ringing.
constexpr double edge_margin_seconds = 0.003;

// Checks the sound between the exact sample positions `from` and `to`, leaving out the margin at
// either end: when `heard`, the tone of `divisor` to within 1e-4 of its frequency, else silence
// (below 5% of the speaker's swing). `what` names the stretch in a failure.
inline void expect_tone_or_silence(std::span<const float> sound, double from, double to,
                                   int sample_rate_hz, bool heard, std::uint16_t divisor,
                                   const std::string& what) {
  const double margin = edge_margin_seconds * sample_rate_hz;
  const auto inside_from = static_cast<std::size_t>(from + margin);
  const auto inside_to = static_cast<std::size_t>(to - margin);
  if (!heard) {
    EXPECT_LT(devices::sound::testing::peak_of(sound.subspan(inside_from, inside_to - inside_from)),
              0.05 * devices::sound::speaker_amplitude)
        << what;
    return;
  }
  const double expected_hz = static_cast<double>(platform::cycles_per_second) / divisor;
  EXPECT_NEAR(
      devices::sound::testing::tone_frequency(sound, inside_from, inside_to, sample_rate_hz),
      expected_hz, expected_hz * 1e-4)
      << what;
}

// The samples after `from` at which a tone of `amplitude` begins after at least 5 ms of silence
// (below 5% of it): a loud sample stands above half of it.
inline std::vector<std::size_t> onsets_after_silence(std::span<const float> sound, std::size_t from,
                                                     int sample_rate_hz, double amplitude) {
  std::vector<std::size_t> found;
  std::size_t quiet = 0;
  for (std::size_t i = from; i < sound.size(); ++i) {
    const double level = std::abs(sound[i]);
    if (level > amplitude / 2 && quiet >= static_cast<std::size_t>(sample_rate_hz / 200)) {
      found.push_back(i);
    }
    quiet = level < 0.05 * amplitude ? quiet + 1 : (level > amplitude / 2 ? 0 : quiet);
  }
  return found;
}

// Whether a tone event of the simulator's trace is heard.
inline bool audible(const machines::sim::ToneEvent& event) {
  return event.event == machines::sim::ToneEvent::Kind::tone &&
         event.kind == platform::ToneKind::sounding && event.divisor > 18;
}

// The cycles at which the trace's tones begin after silence: each event sounds until the next.
inline std::vector<platform::Cycles> trace_onsets(
    const std::vector<machines::sim::ToneEvent>& trace) {
  std::vector<platform::Cycles> found;
  for (std::size_t i = 0; i + 1 < trace.size(); ++i) {
    if (audible(trace[i]) && (i == 0 || !audible(trace[i - 1]))) found.push_back(trace[i].cycle);
  }
  return found;
}

}  // namespace machines::real::testing

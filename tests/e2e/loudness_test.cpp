// How loud the real program plays at its full loudness: every carol and the anthem, as the
// simulator sounds them, scaled as the sound card's path scales them, and heard on both channels
// of a stereo sink, as a mono stream is. Desktop players put their music near -16 LUFS; the
// speaker at its own full scale was -10.3 to -10.8.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "../support/loudness.h"
#include "machines/real/audio/sound_settings.h"
#include "machines/sim/tone_trace_sound.h"
#include "run_helpers.h"

namespace {

std::vector<float> full_loudness_sound(const app::Simulation& simulation) {
  std::vector<float> sound =
      machines::sim::render_tone_trace(simulation.machine->tones(), simulation.machine->cycles());
  for (float& sample : sound) sample *= machines::real::audio::volume_gain(100);
  return sound;
}

TEST(Loudness, EveryTuneAtFullLoudnessPlaysNearMinus16Lufs) {
  std::vector<app::Simulation> tunes;
  for (int number = 1; number <= 15; ++number) tunes.push_back(e2e::carol_alone(number, 1));
  tunes.push_back(e2e::run_on("07-01-2026"));
  for (std::size_t i = 0; i < tunes.size(); ++i) {
    const double lufs = support::integrated_loudness(full_loudness_sound(tunes[i]), 2);
    RecordProperty("lufs_" + std::to_string(i), std::to_string(lufs));
    EXPECT_NEAR(lufs, -16.0, 0.8) << (i < 15 ? "carol " + std::to_string(i + 1) : "the anthem");
  }
}

// The meter itself, on a sound whose loudness the standard gives: a 997 Hz sine at -18 dB
// (its mean square -18 dB below full scale) reads -18.0 LUFS on one channel, -15.0 on two.
TEST(Loudness, TheMeterReadsTheStandardsOwnTone) {
  std::vector<float> tone(48'000 * 5);
  const double amplitude = std::pow(10.0, -18.0 / 20) * std::sqrt(2.0);
  for (std::size_t i = 0; i < tone.size(); ++i) {
    const double seconds = static_cast<double>(i) / 48000.0;
    tone[i] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * 997 * seconds));
  }
  EXPECT_NEAR(support::integrated_loudness(tone, 1), -18.0, 0.05);
  EXPECT_NEAR(support::integrated_loudness(tone, 2), -14.99, 0.05);
}

}  // namespace

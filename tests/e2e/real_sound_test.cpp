// A December run of the greeting on the real machine, SDL's disk driver standing in for the
// sound card, held against the simulator's tone trace of the same day: the sound device opens
// while the first note sounds, and from there every note is heard at its pitch and on its
// sample, the first one after the opening among them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "../support/recorded_sound.h"
#include "../support/sound_checks.h"
#include "devices/sound/speaker_tuning.h"
#include "greeting/main_sequence.h"
#include "greeting/system.h"
#include "machines/real/audio/open_tick_source.h"
#include "machines/real/audio/sound_settings.h"
#include "machines/real/coordinator/real_machine.h"
#include "run_helpers.h"

namespace {

using machines::real::testing::audible;
using machines::sim::ToneEvent;
using platform::Cycles;

constexpr int rate = 48'000;  // what the disk driver grants the device: the rate asked for
// The speaker at the full loudness the program plays at.
const double amplitude =
    devices::sound::speaker_amplitude * machines::real::audio::volume_gain(100);
constexpr double samples_per_cycle = static_cast<double>(rate) / platform::cycles_per_second;

// The real program's sound of one whole run on 3 December, as the disk driver recorded it.
std::vector<float> real_december_sound() {
  const std::filesystem::path file = machines::real::testing::recording_file(
      "december.raw", machines::real::testing::DiskPace::real_time);
  {
    machines::real::coordinator::RealMachineOptions options;
    options.tick_source = machines::real::audio::open_tick_source();
    options.settings.display = machines::real::coordinator::DisplayChoice::none;
    options.keys = machines::real::coordinator::KeyInput::none;
    machines::real::coordinator::RealMachine machine(std::move(options));
    machine.set_local_time({2026, 12, 3, 10, 0, 0, 0});
    greeting::System system(machine);
    const greeting::RunOutcome outcome = system.run([&] { greeting::run_greeting(system); });
    EXPECT_EQ(outcome.exit_code, 0);
    machine.finish();
  }
  // The disk driver grants the device the one channel it asks for, as it grants the rate.
  return machines::real::testing::take_first_channel(file, 1);
}

TEST(RealSound, ADecemberRunSoundsTheSimulatorsNotesOnTheirSamples) {
  const std::vector<float> sound = real_december_sound();
  const app::Simulation simulation = e2e::run_on("12-03-2026");
  const std::vector<ToneEvent>& trace = simulation.machine->tones();

  const std::vector<Cycles> trace_onsets = machines::real::testing::trace_onsets(trace);
  ASSERT_FALSE(trace_onsets.empty());

  // The first sound heard is the hand-over: the device went on from one of its ticks with the
  // note sounding then, or sounded the first note from its start when that had just begun. The
  // onsets after it are the trace's last ones, and the first of them lies a whole number of ticks
  // after the hand-over. (A band-limited step crosses half the swing at its instant, so the first
  // loud sample of a tone lies within a sample after it.)
  const auto heard = devices::sound::testing::loud_span(sound, 0, sound.size(), amplitude / 2);
  ASSERT_TRUE(heard.has_value()) << "the device recorded " << sound.size() << " samples, at most "
                                 << devices::sound::testing::peak_of(sound);
  const std::vector<std::size_t> recorded =
      machines::real::testing::onsets_after_silence(sound, heard->first + 1, rate, amplitude);
  ASSERT_FALSE(recorded.empty());
  ASSERT_LT(recorded.size(), trace_onsets.size() + 1);
  const std::size_t first = trace_onsets.size() - recorded.size();
  const double samples_per_tick = samples_per_cycle * platform::fast_tick_cycles;
  const double ticks_to_onset = static_cast<double>(recorded[0] - heard->first) / samples_per_tick;
  EXPECT_NEAR(ticks_to_onset, std::round(ticks_to_onset), 1.05 / samples_per_tick);
  const Cycles handed_over =
      trace_onsets[first] - std::llround(ticks_to_onset) * platform::fast_tick_cycles;
  EXPECT_GE(handed_over, trace_onsets.front());
  const auto sample_of = [&](Cycles cycle) {
    return static_cast<double>(heard->first) +
           static_cast<double>(cycle - handed_over) * samples_per_cycle;
  };
  for (std::size_t k = 0; k < recorded.size(); ++k) {
    EXPECT_NEAR(static_cast<double>(recorded[k]), sample_of(trace_onsets[first + k]), 1.05)
        << "onset " << first + k;
  }

  // Every tone event from the hand-over on, at its pitch, or silent; one too short to hold
  // anything between the margins at its ends is passed over.
  for (std::size_t i = 0; i + 1 < trace.size(); ++i) {
    if (trace[i].event != ToneEvent::Kind::tone || trace[i + 1].cycle <= handed_over) continue;
    const double from = sample_of(std::max(trace[i].cycle, handed_over));
    const double to = sample_of(trace[i + 1].cycle);
    if (to - from <= 2 * machines::real::testing::edge_margin_seconds * rate) continue;
    machines::real::testing::expect_tone_or_silence(sound, from, to, rate, audible(trace[i]),
                                                    trace[i].divisor, "event " + std::to_string(i));
  }
  // The last note ends where the trace ends it: the last loud sample lies within a sample before
  // its final step.
  Cycles last_sound_end = 0;
  for (std::size_t i = 0; i + 1 < trace.size(); ++i) {
    if (audible(trace[i])) last_sound_end = trace[i + 1].cycle;
  }
  EXPECT_NEAR(static_cast<double>(heard->second), sample_of(last_sound_end) - 1, 1.05);
}

}  // namespace

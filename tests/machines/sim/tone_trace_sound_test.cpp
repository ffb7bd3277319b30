/*
 * Checks the sound made from a tone trace, from its length and pitch down to single samples. One
 * test runs a small player on the simulated machine, takes the trace the machine recorded and
 * renders it; the others write their traces by hand, some of them empty. The samples are then
 * measured for peak, pitch and edges, or compared exactly with a reference made by driving the
 * synthesiser directly. Events are placed in cycles, so a moment has to become a sample position
 * at the shared rate before it can index the sound.
 */
#include "machines/sim/tone_trace_sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../../support/sound_checks.h"
#include "devices/sound/speaker_tuning.h"
#include "devices/sound/tick_times.h"

namespace devices::sound {
namespace {

using machines::sim::render_tone_trace;
using machines::sim::SimConfig;
using machines::sim::SimulatedMachine;
using testing::cut_at;
using testing::start_at;
using testing::tone_at;
using testing::ToneEvent;

constexpr int rate = 48'000;
constexpr double amplitude = speaker_amplitude;

struct Entry {
  platform::ToneKind kind;
  std::uint16_t ticks;
  std::uint16_t divisor;
};

// A tone player in miniature: each entry sounds for its ticks, one after another, and the player
// stops itself when they run out, as the music service's player does.
class LittlePlayer {
 public:
  LittlePlayer(platform::Machine& machine, std::vector<Entry> entries)
      : machine_(machine), entries_(std::move(entries)) {}

  // The speaker is switched on before the ticks start, so the start event comes ahead of the first
  // tone. The callback holds `this`, so the player must live until it has stopped the ticks.
  void start() {
    platform::TickGuard guard(machine_);
    machine_.speaker(platform::SpeakerEvent::start);
    machine_.start_ticks([this] { return tick(); });
  }

 private:
  bool tick() {
    // An entry of 300 ticks is counted down by the next 299 ticks; the 300th brings the count to
    // zero and falls through to start the next entry at that same tick. The count begins at zero,
    // so the very first tick starts the first entry.
    if (ticks_left_ > 0 && --ticks_left_ > 0) return false;
    if (next_ == entries_.size()) {
      machine_.speaker(platform::SpeakerEvent::end);
      machine_.stop_ticks();
      return true;
    }
    const Entry& entry = entries_[next_++];
    ticks_left_ = entry.ticks;
    machine_.sound(entry.kind, entry.ticks, entry.divisor);
    return false;
  }

  platform::Machine& machine_;
  std::vector<Entry> entries_;
  std::size_t next_ = 0;
  int ticks_left_ = 0;
};

// Sample k lies at k * cycles_per_second / rate, so the samples strictly before a cycle are that
// division rounded up. The product is widened first so that a long run cannot overflow it.
std::int64_t samples_before(platform::Cycles cycle) {
  const __int128 scaled = __int128{cycle} * rate;
  return static_cast<std::int64_t>((scaled + platform::cycles_per_second - 1) /
                                   platform::cycles_per_second);
}

TEST(ToneTraceSound, SimulatedRunSoundsEachEntryAtItsPitchForItsTicks) {
  constexpr platform::ToneKind sounds = platform::ToneKind::sounding;
  constexpr platform::ToneKind silent = platform::ToneKind::silent_remainder;
  // Each entry with an audible divisor has silence on both sides, which the edge checks below
  // depend on. Entry 3 is marked as sounding but has divisor 18, so silence is judged by the
  // divisor and not by the kind.
  const std::vector<Entry> entries = {{sounds, 300, 2711}, {silent, 37, 18},    {sounds, 150, 677},
                                      {sounds, 100, 18},   {sounds, 200, 2281}, {silent, 20, 18}};
  SimulatedMachine machine(SimConfig{});
  LittlePlayer player(machine, entries);
  // The silence before and after the player's run leaves room for the windows below, which reach
  // 24 samples ahead of the first note and 48 past the last event; without it the unsigned indices
  // could wrap or pass the end.
  machine.wait(platform::cycles_per_second / 10);
  player.start();
  while (machine.ticks_running()) machine.wait(platform::no_deadline);
  machine.wait(machine.cycles() + platform::cycles_per_second / 10);

  const std::vector<float> sound = render_tone_trace(machine.tones(), machine.cycles());
  ASSERT_EQ(static_cast<std::int64_t>(sound.size()), samples_before(machine.cycles()));

  std::vector<ToneEvent> tones;
  // Start and end events are dropped so that tone i belongs to entry i.
  for (const ToneEvent& event : machine.tones()) {
    if (event.event == ToneEvent::Kind::tone) tones.push_back(event);
  }
  ASSERT_EQ(tones.size(), entries.size());
  for (std::size_t i = 0; i < tones.size(); ++i) {
    const platform::Cycles from = tones[i].cycle;
    const platform::Cycles to = from + tick_cycle(entries[i].ticks);
    const double first = testing::sample_position(from, rate);
    const double last = testing::sample_position(to, rate);
    // Three milliseconds in from either boundary, clear of the edges.
    const auto inside_from = static_cast<std::size_t>(first + 0.003 * rate);
    const auto inside_to = static_cast<std::size_t>(last - 0.003 * rate);
    // Divisor 18 asks for a pitch above 60 kHz, far over the 24 kHz that this sample rate can
    // carry, so next to nothing may be left of it.
    if (tones[i].divisor == 18) {
      EXPECT_LT(testing::peak_of(std::span(sound).subspan(inside_from, inside_to - inside_from)),
                0.05 * amplitude)
          << "entry " << i;
      continue;
    }
    // The tolerance is one part in ten thousand, about 0.04 Hz for divisor 2711.
    const double expected_hz = static_cast<double>(platform::cycles_per_second) / tones[i].divisor;
    EXPECT_NEAR(testing::tone_frequency(sound, inside_from, inside_to, rate), expected_hz,
                expected_hz * 1e-4)
        << "entry " << i;
    // Every sounding entry here begins and ends next to silence: its first and last loud samples
    // are those at or after its first instant and before its last.
    const auto loud = testing::loud_span(sound, static_cast<std::size_t>(first) - 24,
                                         static_cast<std::size_t>(last) + 24, amplitude / 2);
    ASSERT_TRUE(loud.has_value()) << "entry " << i;
    // A note starting at position 4800.3 should first be loud at sample 4801; one sample either
    // way is accepted.
    EXPECT_NEAR(static_cast<double>(loud->first), std::ceil(first), 1) << "entry " << i;
    EXPECT_NEAR(static_cast<double>(loud->second), std::floor(last), 1) << "entry " << i;
  }
  // After the player stopped, nothing more sounds.
  const auto after =
      static_cast<std::size_t>(testing::sample_position(machine.tones().back().cycle, rate)) + 48;
  EXPECT_LT(testing::peak_of(std::span(sound).subspan(after)), 0.05 * amplitude);
}

TEST(ToneTraceSound, LengthIsEverySampleBeforeTheEnd) {
  // One sample spans a little over 24 cycles: cycle 24 still has only sample 0 before it, cycle 25
  // has sample 1 too. At exactly one second, sample 48,000 falls on the end and is left out; one
  // cycle later it counts.
  const std::pair<platform::Cycles, std::size_t> cases[] = {
      {0, 0},
      {1, 1},
      {24, 1},
      {25, 2},
      {platform::cycles_per_second, 48'000},
      {platform::cycles_per_second + 1, 48'001}};
  for (const auto& [end, count] : cases) {
    EXPECT_EQ(render_tone_trace({}, end).size(), count) << end;
  }
}

TEST(ToneTraceSound, EmptyTraceIsSilence) {
  EXPECT_EQ(testing::peak_of(render_tone_trace({}, platform::cycles_per_second)), 0.0);
}

TEST(ToneTraceSound, EventsAfterTheEndAreNotHeard) {
  const platform::Cycles end = platform::cycles_per_second / 2;
  // The tone begins more than 80 samples past the end, and the peak must be exactly zero, not
  // merely small.
  const std::vector<ToneEvent> trace = {start_at(end + 1), tone_at(end + 2'048, 2711)};
  EXPECT_EQ(testing::peak_of(render_tone_trace(trace, end)), 0.0);
}

TEST(ToneTraceSound, CutSilencesTheNoteAtOnce) {
  const platform::Cycles cut = tick_cycle(200) + 1'000;
  const std::vector<ToneEvent> trace = {start_at(0), tone_at(tick_cycle(1), 2711), cut_at(cut)};
  const std::vector<float> sound = render_tone_trace(trace, tick_cycle(400));
  const double at = testing::sample_position(cut, rate);
  // The window covers 150 samples and stops 50 short of the cut. A period of this note is about
  // 110 samples, so the window is sure to hold a peak.
  EXPECT_GT(testing::peak_of(std::span(sound).subspan(static_cast<std::size_t>(at) - 200, 150)),
            0.5 * amplitude);
  EXPECT_LT(testing::peak_of(std::span(sound).subspan(static_cast<std::size_t>(at) + 48)),
            0.05 * amplitude);
}

// The synthesiser driven sample by sample through the whole trace, silences included: what the
// sound must be however it is cut into blocks and however its silences are stepped over.
std::vector<float> rendered_through(const std::vector<ToneEvent>& events, platform::Cycles end) {
  SpeakerSynth synth(rate);
  // The synthesiser's output runs delay_samples late, so that many more are rendered here and the
  // same number dropped from the front at the end, which leaves the length at the samples before
  // `end`.
  const std::int64_t total =
      machines::sim::ToneTraceSound::samples_before(end, rate) + SpeakerSynth::delay_samples;
  std::vector<float> samples;
  auto render_up_to = [&](std::int64_t count) {
    count = std::min(count, total);
    if (count <= synth.samples_rendered()) return;
    const std::size_t from = samples.size();
    samples.resize(static_cast<std::size_t>(count));
    synth.render(std::span(samples).subspan(from));
  };
  for (const ToneEvent& event : events) {
    // Samples are rendered up to the event before it is applied, so that it changes only what
    // follows. Start, tone and cut are acted on, the kinds the trace below uses.
    render_up_to(synth.clock().samples_complete_at(event.cycle));
    if (event.event == ToneEvent::Kind::start) synth.switch_on(event.cycle);
    if (event.event == ToneEvent::Kind::tone) synth.set_divisor(event.cycle, event.divisor);
    if (event.event == ToneEvent::Kind::cut) synth.switch_off(event.cycle);
  }
  render_up_to(total);
  samples.erase(samples.begin(), samples.begin() + SpeakerSynth::delay_samples);
  return samples;
}

TEST(ToneTraceSound, MadeInBlocksOfAnySizeTheSoundIsTheSame) {
  // Two notes apart by seconds of silence, which is stepped over rather than made.
  const std::vector<ToneEvent> trace = {start_at(0),
                                        tone_at(tick_cycle(1), 2711),
                                        cut_at(tick_cycle(60)),
                                        start_at(tick_cycle(3'000)),
                                        tone_at(tick_cycle(3'001), 1355),
                                        cut_at(tick_cycle(3'100))};
  const platform::Cycles end = tick_cycle(3'300);
  const std::vector<float> whole = rendered_through(trace, end);
  for (std::size_t block : {std::size_t{1}, std::size_t{17}, std::size_t{4'096}, whole.size()}) {
    machines::sim::ToneTraceSound sound(trace, end, rate);
    ASSERT_EQ(sound.total_samples(), static_cast<std::int64_t>(whole.size()));
    std::vector<float> made, piece(block);
    // The last piece may be filled only in part, so just the returned count is kept; zero ends the
    // loop.
    while (const std::size_t count = sound.render(piece)) {
      made.insert(made.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(count));
    }
    EXPECT_EQ(sound.samples_made(), sound.total_samples());
    EXPECT_TRUE(made == whole) << "blocks of " << block;
  }
}

}  // namespace
}  // namespace devices::sound

#include "machines/web/speaker_playback.h"

#include <gtest/gtest.h>

#include <vector>

#include "devices/sound/tick_times.h"
#include "machines/sim/tone_trace_sound.h"

namespace machines::web {
namespace {

using devices::sound::tick_cycle;
using sim::ToneEvent;

constexpr int rate = 48'000;
constexpr int block = 128;

SpeakerChange on(platform::Cycles at) {
  return {at, SpeakerChange::Kind::switch_on, 0};
}
SpeakerChange off(platform::Cycles at) {
  return {at, SpeakerChange::Kind::switch_off, 0};
}
SpeakerChange tone(platform::Cycles at, std::uint16_t divisor) {
  return {at, SpeakerChange::Kind::divisor, divisor};
}

// The same changes as the simulator's tone trace.
std::vector<ToneEvent> trace_of(const std::vector<SpeakerChange>& changes) {
  std::vector<ToneEvent> trace;
  for (const SpeakerChange& change : changes) {
    const ToneEvent::Kind kind =
        change.kind == SpeakerChange::Kind::switch_on    ? ToneEvent::Kind::start
        : change.kind == SpeakerChange::Kind::switch_off ? ToneEvent::Kind::end
                                                         : ToneEvent::Kind::tone;
    trace.push_back({change.at, kind, platform::ToneKind::sounding, 0, change.divisor});
  }
  return trace;
}

// Two notes, a rest and a third, then silence: a carol's phrase.
std::vector<SpeakerChange> phrase(platform::Cycles from = 0) {
  return {on(from + tick_cycle(1)), tone(from + tick_cycle(2), 2711),
          tone(from + tick_cycle(60), 18), tone(from + tick_cycle(70), 1193),
          off(from + tick_cycle(120))};
}

// What the audio thread heard: each sample at its place on the time line, the frames of the
// blocks, and what the blocks said.
struct Played {
  std::vector<float> timeline;
  std::vector<float> frames;
  int late_frames = 0;
  int silences = 0;
};

// Plays the changes given in batches: each batch is every change before its end, handed over
// when the page's clock stands `lead` before that end, while the blocks play on the page's
// clock; after the last, the speaker stays as it is. Plays `seconds` in all.
Played play_in_batches(const std::vector<SpeakerChange>& changes, platform::Cycles batch,
                       platform::Cycles lead, double seconds) {
  SpeakerPlayback playback(rate);
  Played played;
  std::vector<float> out(block);
  auto play_block = [&] {
    const SpeakerPlayback::Filled filled = playback.fill(out);
    played.late_frames += filled.late_frames;
    played.silences += filled.fell_silent ? 1 : 0;
    for (const SpeakerPlayback::Part& part : filled.parts) {
      const auto end = static_cast<std::size_t>(part.first_sample + part.count);
      if (played.timeline.size() < end) played.timeline.resize(end, 0.0F);
      std::copy_n(out.begin() + part.offset, part.count,
                  played.timeline.begin() + static_cast<std::ptrdiff_t>(part.first_sample));
    }
    played.frames.insert(played.frames.end(), out.begin(), out.end());
  };
  auto clock = [&] {
    return static_cast<platform::Cycles>(played.frames.size()) * platform::cycles_per_second / rate;
  };
  std::size_t given = 0;
  const platform::Cycles last = changes.back().at;
  for (platform::Cycles known = lead; known <= last + batch; known += batch) {
    while (clock() < known - lead) play_block();
    std::vector<SpeakerChange> now;
    while (given < changes.size() && changes[given].at < known) now.push_back(changes[given++]);
    playback.give(now, known, known > last, clock());
  }
  while (static_cast<double>(played.frames.size()) < seconds * rate) play_block();
  return played;
}

TEST(SpeakerPlayback, PlaysWhatTheSimulatorRecordsWhateverTheBatches) {
  std::vector<SpeakerChange> changes = phrase();
  // A second phrase while the first is still dying away, and a third after a long silence.
  for (const SpeakerChange& change : phrase(tick_cycle(150))) changes.push_back(change);
  for (const SpeakerChange& change : phrase(tick_cycle(2000))) changes.push_back(change);
  const std::vector<float> expected = sim::render_tone_trace(
      trace_of(changes), changes.back().at + 2 * platform::cycles_per_second, rate);
  const platform::Cycles second = platform::cycles_per_second;
  for (const platform::Cycles batch : {second / 50, second / 10, second / 3}) {
    const Played played = play_in_batches(changes, batch, batch + second / 20, 8.0);
    EXPECT_EQ(played.late_frames, 0) << batch;
    ASSERT_GE(played.timeline.size(), expected.size() - rate) << batch;
    for (std::size_t i = 0; i < played.timeline.size() && i < expected.size(); ++i) {
      ASSERT_EQ(played.timeline[i], expected[i]) << "batch " << batch << " sample " << i;
    }
  }
}

TEST(SpeakerPlayback, ASoundAfterASilenceIsHeardAsFarAfterItsArrivalAsItLiesAhead) {
  SpeakerPlayback playback(rate);
  std::vector<float> out(block);
  // Sent when the page's clock reads 1 s, for a sound that starts 200 ms later.
  const platform::Cycles second = platform::cycles_per_second;
  playback.give(phrase(second + second / 5), second + second / 2, false, second);
  std::vector<float> frames;
  while (frames.size() < rate) {
    playback.fill(out);
    frames.insert(frames.end(), out.begin(), out.end());
  }
  const auto first_sound =
      std::find_if(frames.begin(), frames.end(), [](float sample) { return sample != 0; });
  ASSERT_NE(first_sound, frames.end());
  // The first sample that is not silence, where the first note's edge begins to rise, lies
  // 200 ms and two ticks after the arrival, less the half of the edge that comes before it.
  const double heard_after = static_cast<double>(first_sound - frames.begin()) / rate;
  const double note_after = 0.2 + static_cast<double>(tick_cycle(2)) / platform::cycles_per_second;
  EXPECT_LE(heard_after, note_after);
  EXPECT_GT(heard_after, note_after - 0.001);
}

TEST(SpeakerPlayback, RunningOutBeforeTheNextBatchIsLateAndTheSoundGoesOnFromWhereItWas) {
  SpeakerPlayback playback(rate);
  std::vector<float> out(block);
  const platform::Cycles second = platform::cycles_per_second;
  // A tone, known for its first 100 ms only.
  playback.give(std::vector<SpeakerChange>{on(0), tone(0, 2711)}, second / 10, false, 0);
  int late = 0;
  std::int64_t next_sample = -1;
  for (int i = 0; i < 60; ++i) {  // 160 ms
    const SpeakerPlayback::Filled filled = playback.fill(out);
    late += filled.late_frames;
    EXPECT_FALSE(filled.fell_silent);
    for (const SpeakerPlayback::Part& part : filled.parts)
      next_sample = part.first_sample + part.count;
  }
  EXPECT_GT(late, 0);
  // The next batch: the sound resumes with the sample after the last one played.
  playback.give({}, second / 5, false, second * 16 / 100);
  const SpeakerPlayback::Filled filled = playback.fill(out);
  ASSERT_FALSE(filled.parts.empty());
  EXPECT_EQ(filled.parts.front().first_sample, next_sample);
  EXPECT_EQ(filled.parts.front().offset, 0);
  EXPECT_EQ(filled.late_frames, 0);
}

TEST(SpeakerPlayback, AHeldToneAndItsDyingAwayPlayOnWithoutFurtherBatches) {
  SpeakerPlayback playback(rate);
  std::vector<float> out(block);
  const platform::Cycles second = platform::cycles_per_second;
  // Switched on, and nothing more is said: the speaker stays on.
  const std::vector<SpeakerChange> held = {on(0), tone(0, 1193)};
  playback.give(held, 0, true, 0);
  std::vector<float> timeline;
  int late = 0;
  for (int i = 0; i < rate / block; ++i) {  // a second
    const SpeakerPlayback::Filled filled = playback.fill(out);
    late += filled.late_frames;
    for (const SpeakerPlayback::Part& part : filled.parts) {
      timeline.resize(static_cast<std::size_t>(part.first_sample + part.count));
      std::copy_n(out.begin() + part.offset, part.count,
                  timeline.begin() + static_cast<std::ptrdiff_t>(part.first_sample));
    }
  }
  EXPECT_EQ(late, 0);
  std::vector<ToneEvent> trace = trace_of(held);
  const std::vector<float> expected = sim::render_tone_trace(trace, second, rate);
  ASSERT_GT(timeline.size(), static_cast<std::size_t>(rate * 9 / 10));
  for (std::size_t i = 0; i < timeline.size(); ++i) ASSERT_EQ(timeline[i], expected[i]) << i;

  // Switched off at 1 s: the sound dies away, says so once, and then the blocks are silence.
  playback.give(std::vector<SpeakerChange>{off(second)}, second, true, second);
  int silences = 0;
  std::vector<float> after;
  for (int i = 0; i < 3 * rate / block; ++i) {
    const SpeakerPlayback::Filled filled = playback.fill(out);
    silences += filled.fell_silent ? 1 : 0;
    late += filled.late_frames;
    after.insert(after.end(), out.begin(), out.end());
  }
  EXPECT_EQ(silences, 1);
  EXPECT_EQ(late, 0);
  EXPECT_TRUE(
      std::all_of(after.end() - rate, after.end(), [](float sample) { return sample == 0; }));
}

}  // namespace
}  // namespace machines::web

#include "machines/web/speaker_stream.h"

#include <gtest/gtest.h>

#include <vector>

#include "devices/sound/tick_times.h"
#include "machines/sim/tone_trace_sound.h"

namespace machines::web {
namespace {

using devices::sound::tick_cycle;
using sim::ToneEvent;

ToneEvent at(platform::Cycles cycle, ToneEvent::Kind kind, std::uint16_t divisor = 0) {
  return {cycle, kind, platform::ToneKind::sounding, 0, divisor};
}

// Two notes, a silence of `gap` seconds, and a third: the same trace through the stream and
// through the simulator's renderer.
std::vector<ToneEvent> notes_around_a_silence(double gap) {
  const platform::Cycles later =
      tick_cycle(200) + static_cast<platform::Cycles>(gap * platform::cycles_per_second);
  return {
      at(tick_cycle(1), ToneEvent::Kind::start),
      at(tick_cycle(2), ToneEvent::Kind::tone, 2711),
      at(tick_cycle(60), ToneEvent::Kind::tone, 18),  // a rest
      at(tick_cycle(70), ToneEvent::Kind::tone, 1193),
      at(tick_cycle(120), ToneEvent::Kind::end),
      at(later, ToneEvent::Kind::start),
      at(later + tick_cycle(1), ToneEvent::Kind::tone, 597),
      at(later + tick_cycle(80), ToneEvent::Kind::cut),
  };
}

struct Streamed {
  std::vector<SpeakerStream::Piece> pieces;
  std::vector<float> sound;  // each piece at its place, silence between
};

// Feeds the trace to a stream, rendering every `step` cycles between changes, as the machine's
// waits do, up to `end`.
Streamed stream(const std::vector<ToneEvent>& trace, platform::Cycles end, platform::Cycles step,
                int rate = 48'000) {
  SpeakerStream speaker(rate);
  Streamed out;
  platform::Cycles rendered = 0;
  auto render_until = [&](platform::Cycles cycle) {
    while (rendered + step < cycle) speaker.render_to(rendered += step);
  };
  for (const ToneEvent& event : trace) {
    render_until(event.cycle);
    if (event.event == ToneEvent::Kind::start) speaker.switch_on(event.cycle);
    if (event.event == ToneEvent::Kind::tone) speaker.set_divisor(event.cycle, event.divisor);
    if (event.event == ToneEvent::Kind::end || event.event == ToneEvent::Kind::cut) {
      speaker.switch_off(event.cycle);
    }
  }
  render_until(end);
  speaker.render_to(end);
  out.pieces = speaker.take_pieces();
  for (const SpeakerStream::Piece& piece : out.pieces) {
    const auto last = static_cast<std::size_t>(piece.first_sample) + piece.samples.size();
    if (out.sound.size() < last) out.sound.resize(last, 0.0F);
    std::copy(piece.samples.begin(), piece.samples.end(),
              out.sound.begin() + static_cast<std::ptrdiff_t>(piece.first_sample));
  }
  return out;
}

TEST(SpeakerStream, SoundsWhatOneSynthesiserRunningAllAlongWouldAfterAnySilence) {
  for (double gap : {0.01, 0.5, 3.0, 61.7}) {
    const std::vector<ToneEvent> trace = notes_around_a_silence(gap);
    const platform::Cycles end = trace.back().cycle + 2 * platform::cycles_per_second;
    const std::vector<float> expected = sim::render_tone_trace(trace, end);
    for (platform::Cycles step : {platform::Cycles{997}, platform::Cycles{23'869}}) {
      const Streamed streamed = stream(trace, end, step);
      ASSERT_LE(streamed.sound.size(), expected.size()) << gap;
      for (std::size_t i = 0; i < expected.size(); ++i) {
        const float heard = i < streamed.sound.size() ? streamed.sound[i] : 0.0F;
        ASSERT_EQ(heard, expected[i]) << "gap " << gap << " step " << step << " sample " << i;
      }
    }
  }
}

TEST(SpeakerStream, LeavesOutTheSilenceBetweenSoundsAndSaysWhereItFalls) {
  const std::vector<ToneEvent> trace = notes_around_a_silence(3.0);
  const Streamed streamed = stream(trace, trace.back().cycle + 2 * platform::cycles_per_second,
                                   platform::cycles_per_second / 50);
  // One piece for each sound, each starting at its first sample that is not silence; the first
  // is followed by silence, and so is the second once it has died away.
  ASSERT_EQ(streamed.pieces.size(), 2u);
  for (const SpeakerStream::Piece& piece : streamed.pieces) {
    EXPECT_NE(piece.samples.front(), 0.0F);
    EXPECT_TRUE(piece.then_silent);
  }
  // Not the seconds of silence: the first dies away in under two seconds.
  EXPECT_LT(streamed.pieces[0].samples.size(), 2u * 48'000);
}

TEST(SpeakerStream, StillSoundingThePieceSaysMoreFollows) {
  SpeakerStream speaker(48'000);
  speaker.switch_on(tick_cycle(1));
  speaker.set_divisor(tick_cycle(2), 2711);
  speaker.render_to(tick_cycle(50));
  std::vector<SpeakerStream::Piece> pieces = speaker.take_pieces();
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_FALSE(pieces[0].then_silent);
  EXPECT_FALSE(speaker.settled());
  // Nothing more is made than asked for.
  speaker.render_to(tick_cycle(50));
  EXPECT_TRUE(speaker.take_pieces().empty());
}

TEST(SpeakerStream, KeepsItsTimeAtOtherRates) {
  const std::vector<ToneEvent> trace = notes_around_a_silence(2.2);
  const platform::Cycles end = trace.back().cycle + 2 * platform::cycles_per_second;
  for (int rate : {44'100, 96'000}) {
    const std::vector<float> expected = sim::render_tone_trace(trace, end, rate);
    const Streamed streamed = stream(trace, end, 5'000, rate);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const float heard = i < streamed.sound.size() ? streamed.sound[i] : 0.0F;
      ASSERT_EQ(heard, expected[i]) << "rate " << rate << " sample " << i;
    }
  }
}

}  // namespace
}  // namespace machines::web

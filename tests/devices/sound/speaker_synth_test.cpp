#include "devices/sound/speaker_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "../../support/sound_checks.h"
#include "devices/sound/speaker_tuning.h"
#include "devices/sound/tick_times.h"
#include "frequency_content.h"
#include "machines/sim/tone_trace_sound.h"
#include "platform/assertion.h"

namespace devices::sound {
namespace {

using machines::sim::render_tone_trace;
using testing::cut_at;
using testing::start_at;
using testing::tone_at;
using testing::ToneEvent;

constexpr int rate = 48'000;
constexpr double amplitude = speaker_amplitude;

double frequency_of(std::uint16_t divisor) {
  return static_cast<double>(platform::cycles_per_second) / divisor;
}

// A steady tone from tick 1 on, `seconds` long.
std::vector<float> steady_tone(std::uint16_t divisor, double seconds, int sample_rate_hz = rate) {
  const std::vector<ToneEvent> trace = {start_at(0), tone_at(tick_cycle(1), divisor)};
  return render_tone_trace(
      trace, static_cast<platform::Cycles>(seconds * platform::cycles_per_second), sample_rate_hz);
}

// The worst component of the sound between 20 Hz and 20 kHz that is not one of the tone's own
// harmonics, in decibels against the fundamental.
double worst_alias_decibels(std::span<const float> samples, double tone_hz) {
  const testing::Spectrum spectrum = testing::spectrum_of(samples, rate);
  const double fundamental =
      spectrum.peak(tone_hz - 4 * spectrum.bin_hz, tone_hz + 4 * spectrum.bin_hz);
  // The window's main lobe is four bins either side of a pure tone.
  const double guard_hz = 8 * spectrum.bin_hz;
  double worst = 0;
  for (std::size_t bin = spectrum.bin_of(20); bin <= spectrum.bin_of(20'000); ++bin) {
    const double hz = static_cast<double>(bin) * spectrum.bin_hz;
    const double harmonic = std::round(hz / tone_hz);
    if (harmonic >= 1 && std::abs(hz - harmonic * tone_hz) <= guard_hz) continue;
    worst = std::max(worst, spectrum.magnitude[bin]);
  }
  return testing::decibels(worst / fundamental);
}

TEST(SpeakerSynth, ToneHarmonicsFoldBackFarBelowTheTone) {
  // 4 kHz is the tone the target is set for; the others span the notation's range.
  for (const std::uint16_t divisor :
       std::array<std::uint16_t, 6>{298, 151, 597, 1193, 2711, 18242}) {
    const std::vector<float> sound = steady_tone(divisor, 2.0);
    const std::span<const float> settled = std::span(sound).last(65'536);
    EXPECT_LE(worst_alias_decibels(settled, frequency_of(divisor)), -60.0) << "divisor " << divisor;
  }
}

TEST(SpeakerSynth, AliasMeasureFindsTheFoldingOfAPointSampledWave) {
  // The same measurement on a square wave sampled point by point, which folds its harmonics back
  // audibly: the measure must see them, or the test above proves nothing.
  const double tone_hz = frequency_of(298);
  std::vector<float> naive(65'536);
  for (std::size_t i = 0; i < naive.size(); ++i) {
    const double phase = std::fmod(static_cast<double>(i) * tone_hz / rate, 1.0);
    naive[i] = phase < 0.5 ? amplitude : -amplitude;
  }
  EXPECT_GT(worst_alias_decibels(naive, tone_hz), -40.0);
}

TEST(SpeakerSynth, ToneSoundsAtTheTimersFrequency) {
  for (const std::uint16_t divisor :
       std::array<std::uint16_t, 6>{2711, 677, 2281, 151, 18242, 298}) {
    const std::vector<float> sound = steady_tone(divisor, 1.0);
    const double measured = testing::tone_frequency(sound, 2'000, sound.size(), rate);
    EXPECT_NEAR(measured, frequency_of(divisor), frequency_of(divisor) * 1e-5) << divisor;
  }
}

TEST(SpeakerSynth, NoteBeginsAndEndsAtTheExactInstantOfItsTick) {
  // A tone of divisor 60,000 stays on its high half for 30,000 cycles, longer than the note: the
  // note is one clean pulse whose two edges are the note's boundaries.
  for (std::int64_t first_tick : {1, 2, 7, 100, 1'234, 5'555}) {
    const std::int64_t last_tick = first_tick + 10;
    const std::vector<ToneEvent> trace = {start_at(0), tone_at(tick_cycle(first_tick), 60'000),
                                          tone_at(tick_cycle(last_tick), 18)};
    const std::vector<float> sound = render_tone_trace(trace, tick_cycle(last_tick + 20));
    for (std::int64_t tick : {first_tick, last_tick}) {
      const double expected = testing::sample_position(tick_cycle(tick), rate);
      const std::optional<double> found = testing::edge_centre(sound, expected);
      ASSERT_TRUE(found.has_value()) << tick;
      EXPECT_NEAR(*found, expected, 0.05) << "tick " << tick;
    }
  }
}

TEST(SpeakerSynth, ChangeOfDivisorKeepsThePhase) {
  // Halfway through the high half of divisor 20,000, the divisor halves: the wave stays high and
  // its next edge comes after half of the new, shorter half, 2,500 cycles on.
  const platform::Cycles change = tick_cycle(10) + 5'000;
  const platform::Cycles start = change - 5'000;
  const std::vector<ToneEvent> trace = {start_at(0), tone_at(start, 20'000),
                                        tone_at(change, 10'000)};
  const std::vector<float> sound = render_tone_trace(trace, change + 40'000);

  const double change_sample = testing::sample_position(change, rate);
  // No edge near the change: the wave stays well up on its high half (the DC blocker lets a
  // plateau sink slowly).
  for (int offset = -30; offset <= 30; ++offset) {
    EXPECT_GT(sound[static_cast<std::size_t>(change_sample) + offset], 0.7 * amplitude);
  }
  const double expected = testing::sample_position(change + 2'500, rate);
  const std::optional<double> edge = testing::edge_centre(sound, expected);
  ASSERT_TRUE(edge.has_value());
  EXPECT_NEAR(*edge, expected, 0.05);
}

TEST(SpeakerSynth, SettingTheSameDivisorAgainChangesNothing) {
  std::vector<ToneEvent> plain = {start_at(0), tone_at(tick_cycle(1), 2711)};
  std::vector<ToneEvent> repeated = plain;
  for (std::int64_t tick = 2; tick < 300; tick += 37)
    repeated.push_back(tone_at(tick_cycle(tick), 2711));
  const platform::Cycles end = tick_cycle(320);
  EXPECT_EQ(render_tone_trace(plain, end), render_tone_trace(repeated, end));
}

// The largest change from one sample to the next within a stretch of sound.
double steepest_step(std::span<const float> samples) {
  double steepest = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    steepest = std::max(steepest, std::abs(static_cast<double>(samples[i]) - samples[i - 1]));
  }
  return steepest;
}

TEST(SpeakerSynth, SwitchingOnAndOffIsOnlyHalfAnEdge) {
  // The speaker switching steps between silence and one side of the wave: a band-limited step of
  // half an edge's height, never a jump. The tone's own full edges, at every sub-sample phase a
  // second of them runs through, set the measure.
  const std::vector<float> reference = steady_tone(2711, 1.0);
  const double full_edge = steepest_step(reference);
  for (platform::Cycles offset : {0, 7, 13, 19, 24}) {
    const platform::Cycles on = tick_cycle(3) + offset;
    const platform::Cycles off = on + 1'000;  // within the high half of divisor 2711
    const std::vector<ToneEvent> trace = {start_at(0), tone_at(on, 2711), cut_at(off)};
    const std::vector<float> sound = render_tone_trace(trace, off + 4'000);
    EXPECT_LE(steepest_step(sound), 0.5 * full_edge * 1.001) << offset;
    EXPECT_GT(steepest_step(sound), 0.25 * full_edge) << offset;
  }
}

TEST(SpeakerSynth, DcBlockerSettlesAfterTheSpeakerFalls) {
  // The lowest tone the timer makes stays on one side for 27 ms; cut while high, the blocker's
  // output falls away exponentially with its time constant.
  const platform::Cycles off = tick_cycle(1) + 20'000;
  const std::vector<ToneEvent> trace = {start_at(0), tone_at(tick_cycle(1), 0), cut_at(off)};
  const std::vector<float> sound = render_tone_trace(trace, off + platform::cycles_per_second);
  const auto at = [&](double seconds_after) {
    return static_cast<double>(sound[static_cast<std::size_t>(testing::sample_position(off, rate) +
                                                              seconds_after * rate)]);
  };
  const double seconds_apart = 0.02;
  const double time_constant = seconds_apart / std::log(at(0.005) / at(0.005 + seconds_apart));
  EXPECT_GE(time_constant, 1 / (2 * std::numbers::pi * 20));
  EXPECT_LE(time_constant, 1 / (2 * std::numbers::pi * 5));
  EXPECT_LT(std::abs(at(0.5)), 1e-3 * amplitude);
}

TEST(SpeakerSynth, SettlesOnlyOnceTheSoundHasDiedAwayAfterTheSpeakerGoesOff) {
  SpeakerSynth synth(rate);
  EXPECT_TRUE(synth.settled());
  std::vector<float> block(480);
  synth.switch_on(0);
  synth.set_divisor(tick_cycle(1), 18);  // a rest: on, but not heard
  synth.render(block);
  EXPECT_FALSE(synth.settled());
  synth.set_divisor(tick_cycle(20), 2711);
  synth.switch_off(tick_cycle(40));
  // The blocker's output takes a while to fall below the smallest number it keeps.
  int blocks_until_settled = 0;
  while (!synth.settled() && blocks_until_settled < 500) {
    synth.render(block);
    ++blocks_until_settled;
  }
  EXPECT_GT(blocks_until_settled, 10);
  EXPECT_LT(blocks_until_settled, 200);  // within two seconds
  synth.render(block);
  EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](float sample) { return sample == 0; }));
  EXPECT_TRUE(synth.settled());
}

TEST(SpeakerSynth, SkippingASilenceGivesTheSoundOfRenderingThroughIt) {
  // Two synthesisers play a note, fall silent and play another; one renders the silence between,
  // the other steps over it. The wave's phase runs on unheard during a rest before the silence.
  SpeakerSynth through(rate);
  SpeakerSynth skipping(rate);
  std::vector<float> before(rate);
  for (SpeakerSynth* synth : {&through, &skipping}) {
    synth->switch_on(0);
    synth->set_divisor(tick_cycle(1), 2711);
    synth->set_divisor(tick_cycle(15), 18);
    synth->switch_off(tick_cycle(16) + 5);
    while (!synth->settled()) synth->render(before);
  }
  EXPECT_THROW(
      {
        SpeakerSynth sounding(rate);
        sounding.switch_on(0);
        sounding.skip_silence_to(tick_cycle(1));
      },
      platform::AssertionFailure);
  for (platform::Cycles silence :
       {platform::Cycles{1}, platform::Cycles{2'048}, 7 * platform::cycles_per_second + 13}) {
    const platform::Cycles at = through.changes_from() + silence;
    std::vector<float> gap(static_cast<std::size_t>(through.clock().samples_complete_at(at) -
                                                    through.samples_rendered()));
    through.render(gap);
    EXPECT_TRUE(std::all_of(gap.begin(), gap.end(), [](float sample) { return sample == 0; }));
    skipping.skip_silence_to(at);
    ASSERT_EQ(skipping.samples_rendered(), through.samples_rendered()) << silence;
    std::vector<float> heard(rate);
    std::vector<float> wanted(rate);
    for (SpeakerSynth* synth : {&through, &skipping}) {
      synth->switch_on(at);
      synth->set_divisor(at + 3, 597);
      synth->switch_off(at + tick_cycle(20));
    }
    skipping.render(heard);
    through.render(wanted);
    EXPECT_EQ(heard, wanted) << silence;
    while (!through.settled() || !skipping.settled()) {
      skipping.render(heard);
      through.render(wanted);
      ASSERT_EQ(heard, wanted) << silence;
    }
  }
}

TEST(SpeakerSynth, DcBlockerCentresAnUnevenWave) {
  // An odd divisor's wave is high one cycle longer than low, which carries a DC part of
  // amplitude / divisor; the blocker takes it away.
  const std::vector<float> sound = steady_tone(61, 2.0);
  const std::span<const float> settled = std::span(sound).last(rate);
  double sum = 0;
  for (float sample : settled) sum += sample;
  EXPECT_LT(std::abs(sum / rate), 1e-2 * amplitude / 61);
}

TEST(SpeakerSynth, PeaksStayBelowMinusSixDecibels) {
  // Tones of every part of the range, rests and switching in a random order, with long holds of
  // the lowest tones after silence, which drive the DC blocker hardest.
  std::mt19937 random(20'261'220);
  const std::uint16_t divisors[] = {0,     65'535, 40'000, 18'242, 9'121, 4'561, 2'711,
                                    1'193, 677,    298,    151,    61,    60,    18};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(divisors) - 1);
  std::uniform_int_distribution<int> ticks(1, 400);
  std::uniform_int_distribution<int> action(0, 9);
  std::vector<ToneEvent> trace = {start_at(0)};
  bool on = true;
  platform::Cycles at = 0;
  for (int step = 0; step < 3'000; ++step) {
    at += tick_cycle(ticks(random));
    const int what = action(random);
    if (what == 0) {
      trace.push_back(on ? cut_at(at) : start_at(at));
      on = !on;
    } else if (on) {
      trace.push_back(tone_at(at, divisors[pick(random)]));
    }
  }
  const std::vector<float> sound = render_tone_trace(trace, at + platform::cycles_per_second);
  EXPECT_LE(testing::peak_of(sound), std::pow(10.0, -6.0 / 20));
}

TEST(SpeakerSynth, TonesAboveHearingAreSilence) {
  struct Case {
    int sample_rate_hz;
    std::uint16_t divisor;
    bool heard;
  };
  // At 48 kHz hearing ends at 20 kHz, between divisors 59 and 60; at a lower rate the edge's
  // cut-off comes first.
  const auto lowest_heard = [](int sample_rate_hz) {
    return static_cast<std::uint16_t>(
        std::ceil(platform::cycles_per_second /
                  std::min(audible_limit_hz, edge_cutoff_fraction * sample_rate_hz)));
  };
  const std::uint16_t at_48k = lowest_heard(48'000);
  const std::uint16_t at_22k = lowest_heard(22'050);
  ASSERT_EQ(at_48k, 60);
  const Case cases[] = {
      {48'000, 18, false},    {48'000, 1, false},
      {48'000, 2, false},     {48'000, 59, false},
      {48'000, at_48k, true}, {48'000, 2711, true},
      {48'000, 0, true},      {22'050, static_cast<std::uint16_t>(at_22k - 1), false},
      {22'050, at_22k, true},
  };
  for (const Case& c : cases) {
    const std::vector<float> sound = steady_tone(c.divisor, 0.2, c.sample_rate_hz);
    if (c.heard) {
      EXPECT_GT(testing::peak_of(sound), 0.5 * amplitude) << c.sample_rate_hz << " " << c.divisor;
    } else {
      EXPECT_EQ(testing::peak_of(sound), 0.0) << c.sample_rate_hz << " " << c.divisor;
    }
  }
}

TEST(SpeakerSynth, RestBetweenTwoNotesIsSilentAndKeepsTheirTiming) {
  // A note, a rest on the 66 kHz tone, the same note again: the rest is silence, and the second
  // note begins on its tick, on whichever half its running phase has reached.
  const std::vector<ToneEvent> trace = {start_at(0), tone_at(tick_cycle(1), 2281),
                                        tone_at(tick_cycle(100), 18),
                                        tone_at(tick_cycle(200), 2281)};
  const std::vector<float> sound = render_tone_trace(trace, tick_cycle(300));
  const auto sample = [](std::int64_t tick) {
    return static_cast<std::size_t>(testing::sample_position(tick_cycle(tick), rate));
  };
  EXPECT_LT(testing::peak_of(std::span(sound).subspan(sample(110), sample(199) - sample(110))),
            0.02 * amplitude);
  // The note's own edges lie close on either side, so its beginning is found as its first loud
  // sample, the first at or after the instant of its tick.
  const double expected = testing::sample_position(tick_cycle(200), rate);
  const auto second = testing::loud_span(sound, sample(199), sample(201), amplitude / 2);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->first, static_cast<std::size_t>(std::ceil(expected)));
}

// Drives a synthesiser over a trace, rendering `chunk` samples at a time wherever no change
// intervenes, as an audio callback with that buffer size would.
std::vector<float> render_in_pieces(std::span<const ToneEvent> trace, std::int64_t total,
                                    std::int64_t chunk) {
  SpeakerSynth synth(rate);
  std::vector<float> sound(static_cast<std::size_t>(total));
  std::size_t next_event = 0;
  while (synth.samples_rendered() < total) {
    const std::int64_t target = std::min(total, synth.samples_rendered() + chunk);
    const platform::Cycles needed = synth.clock().cycles_needed_for(target);
    while (next_event < trace.size() && trace[next_event].cycle < needed) {
      const ToneEvent& event = trace[next_event++];
      const std::int64_t before = synth.clock().samples_complete_at(event.cycle);
      if (before > synth.samples_rendered()) {
        synth.render(
            std::span(sound).subspan(static_cast<std::size_t>(synth.samples_rendered()),
                                     static_cast<std::size_t>(before - synth.samples_rendered())));
      }
      if (event.event == ToneEvent::Kind::tone) synth.set_divisor(event.cycle, event.divisor);
      if (event.event == ToneEvent::Kind::start) synth.switch_on(event.cycle);
      if (event.event == ToneEvent::Kind::cut) synth.switch_off(event.cycle);
    }
    synth.render(
        std::span(sound).subspan(static_cast<std::size_t>(synth.samples_rendered()),
                                 static_cast<std::size_t>(target - synth.samples_rendered())));
  }
  return sound;
}

TEST(SpeakerSynth, BufferSizeDoesNotChangeTheSound) {
  const std::vector<ToneEvent> trace = {start_at(0),
                                        tone_at(tick_cycle(1), 298),
                                        tone_at(tick_cycle(40), 18),
                                        tone_at(tick_cycle(45), 2711),
                                        cut_at(tick_cycle(90) + 3),
                                        start_at(tick_cycle(95)),
                                        tone_at(tick_cycle(96), 151)};
  const std::int64_t total = 10'000;
  const std::vector<float> whole = render_in_pieces(trace, total, total);
  for (std::int64_t chunk : {1, 7, 256, 512, 3'000}) {
    EXPECT_EQ(render_in_pieces(trace, total, chunk), whole) << chunk;
  }
  // The trace renderer gives the same sound with the synthesiser's delay taken out.
  const std::vector<float> rendered = render_tone_trace(trace, tick_cycle(100));
  ASSERT_LE(static_cast<std::int64_t>(rendered.size()) + SpeakerSynth::delay_samples, total);
  for (std::size_t i = 0; i < rendered.size(); ++i) {
    ASSERT_EQ(rendered[i], whole[i + SpeakerSynth::delay_samples]) << i;
  }
}

}  // namespace
}  // namespace devices::sound

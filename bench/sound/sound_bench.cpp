// A second of sound is made in far less than a second; the ratio is the share of one core the
// speaker takes while music plays.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "devices/sound/speaker_synth.h"
#include "devices/sound/tick_times.h"
#include "machines/sim/tone_trace_sound.h"

namespace devices::sound {
namespace {

using machines::sim::render_tone_trace;

struct Entry {
  std::uint16_t ticks;
  std::uint16_t divisor;
};

// A phrase in normal articulation at tempo 120: notes of 262 ticks with their 37-tick silent
// remainders, across two octaves, and a rest.
std::vector<Entry> phrase() {
  const std::uint16_t notes[] = {2281, 2032, 1810, 1709, 1522, 1356, 1208, 1140,
                                 1016, 905,  855,  761,  678,  604,  570,  2711};
  std::vector<Entry> entries;
  for (std::uint16_t divisor : notes) {
    entries.push_back({262, divisor});
    entries.push_back({37, 18});
  }
  entries.push_back({300, 18});
  return entries;
}

// The audio callback's work: buffers of 256 samples, the player's tick run at each tick's cycle
// in between, for one second of sound per iteration.
void synthesise_one_second_of_music(benchmark::State& state) {
  const int rate = 48'000;
  const std::vector<Entry> entries = phrase();
  SpeakerSynth synth(rate);
  std::vector<float> buffer(256);
  std::int64_t next_tick = 1;
  std::size_t next_entry = 0;
  int ticks_left = 0;
  platform::Cycles event_cycle = 0;
  synth.switch_on(0);
  const auto tick = [&] {
    if (ticks_left > 0 && --ticks_left > 0) return;
    const Entry& entry = entries[next_entry];
    next_entry = (next_entry + 1) % entries.size();
    ticks_left = entry.ticks;
    synth.set_divisor(event_cycle, entry.divisor);
  };
  for (auto _ : state) {
    for (int buffers = 0; buffers < rate / 256; ++buffers) {
      const platform::Cycles needed =
          synth.clock().cycles_needed_for(synth.samples_rendered() + std::ssize(buffer));
      while (tick_cycle(next_tick) < needed) {
        event_cycle = tick_cycle(next_tick++);
        tick();
      }
      synth.render(buffer);
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * (rate / 256) * 256);
  state.counters["sound_seconds_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * (rate / 256) * 256 / rate,
                         benchmark::Counter::kIsRate);
}
BENCHMARK(synthesise_one_second_of_music)->Unit(benchmark::kMicrosecond);

// The same music as a tone trace, rendered whole as the simulator's --wav does.
void render_one_second_trace(benchmark::State& state) {
  const std::vector<Entry> entries = phrase();
  std::vector<machines::sim::ToneEvent> trace = {
      {0, machines::sim::ToneEvent::Kind::start, platform::ToneKind::silent_remainder, 0, 0}};
  platform::Cycles at = tick_cycle(1);
  for (std::size_t i = 0; at < platform::cycles_per_second; i = (i + 1) % entries.size()) {
    trace.push_back({at, machines::sim::ToneEvent::Kind::tone, platform::ToneKind::sounding,
                     entries[i].ticks, entries[i].divisor});
    at += tick_cycle(entries[i].ticks);
  }
  for (auto _ : state) {
    std::vector<float> sound = render_tone_trace(trace, platform::cycles_per_second);
    benchmark::DoNotOptimize(sound.data());
  }
}
BENCHMARK(render_one_second_trace)->Unit(benchmark::kMicrosecond);

// Silence with the speaker off: what the callback costs between tunes.
void synthesise_one_second_of_silence(benchmark::State& state) {
  SpeakerSynth synth(48'000);
  std::vector<float> buffer(256);
  for (auto _ : state) {
    for (int buffers = 0; buffers < 48'000 / 256; ++buffers) {
      synth.render(buffer);
      benchmark::DoNotOptimize(buffer.data());
    }
  }
}
BENCHMARK(synthesise_one_second_of_silence)->Unit(benchmark::kMicrosecond);

// Building the synthesiser, its band-limited step table above all, as each --wav does once.
void build_synthesiser(benchmark::State& state) {
  for (auto _ : state) {
    SpeakerSynth synth(48'000);
    benchmark::DoNotOptimize(&synth);
  }
}
BENCHMARK(build_synthesiser)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace devices::sound

BENCHMARK_MAIN();

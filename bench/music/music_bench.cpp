// How fast the music notation turns a long tune into tone requests, and how long a whole tune
// takes to play through on the simulated machine.
#include <benchmark/benchmark.h>

#include <string>

#include "host/variables.h"
#include "machines/sim/simulated_machine.h"
#include "music/music.h"
#include "music/notation.h"

namespace {

// Phrases in the manner of the carols: a header, then notes with lengths, dots, accidentals,
// octave changes, rests and articulation changes.
constexpr const char* phrases[] = {
    "mnt130l4o2",
    "g g a g >c< b2 g g a g >d c2",
    "g g >g e c< b a2 p8 f f e c d c2",
    "ms l8 e e e4 e e e4 e g c. d16 ml e2",
    "mn f f f. f16 f e e e16 e16 e d d e d4 g4",
    "o3 c4 c8 c8 c4. d8 e4 e8 e8 e4. f8 g4 f8 e8 d4 c4 p4",
    "o2 a4 a8 b8 >c#4 d4 e2 d8 c#8< b4 a2 ml l6 f#4 g4 a4. b8 a2",
    "n36 n38 n40;8 n41;8 n43;2 p16 n45;8. n43;16 n41 n40 n38 n36;2",
};

std::string long_tune() {
  std::string tune;
  // Twelve verses of the body make several hundred notes.
  for (int verse = 0; verse < 12; ++verse) {
    for (const char* phrase : phrases) {
      tune += phrase;
      tune += ' ';
    }
  }
  return tune;
}

class CountingConsumer : public music::ToneConsumer {
 public:
  music::EnqueueAnswer enqueue_tone(platform::ToneKind kind, std::uint16_t frequency,
                                    std::uint16_t units) override {
    notes += kind == platform::ToneKind::sounding ? 1 : 0;
    units_total += units + frequency % 2;
    return music::EnqueueAnswer::accepted;
  }
  long long notes = 0;
  long long units_total = 0;
};

void interpret_long_tune(benchmark::State& state) {
  const std::string tune = long_tune();
  const host::Variables variables;
  long long notes = 0;
  for (auto _ : state) {
    music::MusicSettings settings;
    music::CursorStack cursors;
    cursors.push(tune);
    CountingConsumer consumer;
    music::read_music(settings, cursors, consumer, variables);
    benchmark::DoNotOptimize(consumer.units_total);
    notes = consumer.notes;
  }
  state.SetItemsProcessed(state.iterations() * notes);
  state.counters["notes"] = static_cast<double>(notes);
  state.counters["bytes"] = static_cast<double>(tune.size());
}
BENCHMARK(interpret_long_tune);

// The whole tune through play, the queue and the tick, in virtual time.
void play_long_tune_on_simulated_machine(benchmark::State& state) {
  const std::string tune = long_tune();
  const host::Variables variables;
  double virtual_seconds = 0;
  for (auto _ : state) {
    machines::sim::SimConfig config;
    config.max_seconds = 3600;
    machines::sim::SimulatedMachine machine(config);
    music::Music music(machine, variables);
    music.acquire_queue_area();
    music.play(tune);
    while (machine.ticks_running()) machine.wait(platform::no_deadline);
    benchmark::DoNotOptimize(machine.tones().size());
    virtual_seconds = machine.virtual_seconds();
  }
  state.counters["virtual_seconds"] = virtual_seconds;
}
BENCHMARK(play_long_tune_on_simulated_machine)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

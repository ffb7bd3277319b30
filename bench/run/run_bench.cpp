// One whole simulated run of the greeting on a December day, from the first clear to the end.
#include <benchmark/benchmark.h>

#include "app/simulation.h"

namespace {

void WholeDecemberRun(benchmark::State& state) {
  app::SimOptions options;  // 20 December 2026, 10:00
  for (auto _ : state) {
    app::Simulation simulation = app::simulate(options);
    benchmark::DoNotOptimize(simulation.machine->frames().size());
    state.counters["virtual_seconds"] = simulation.machine->virtual_seconds();
  }
}
BENCHMARK(WholeDecemberRun)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

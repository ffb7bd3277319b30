// How long the graphics screen takes over its largest fill, and the greeting over its whole
// picture.
#include <benchmark/benchmark.h>

#include "greeting/canada_day.h"
#include "host/variables.h"
#include "machines/sim/simulated_machine.h"
#include "screen/graphics_screen.h"
#include "screen/region_fill.h"
#include "screen/screen.h"

namespace {

void FillWholeEmptyScreenFromCentre(benchmark::State& state) {
  machines::sim::SimulatedMachine machine{machines::sim::SimConfig{}};
  screen::GraphicsScreen screen(platform::DisplayClass::vga);
  for (auto _ : state) {
    state.PauseTiming();
    screen.leave_mode();
    screen.enter_mode(0, std::nullopt, std::nullopt);
    state.ResumeTiming();
    const screen::FillStatistics statistics =
        screen::paint_region(screen, machine, 160, 100, 2, -1);
    benchmark::DoNotOptimize(statistics.spans_examined);
    state.counters["most_waiting"] = static_cast<double>(statistics.most_waiting);
  }
  state.SetItemsProcessed(state.iterations() * 320 * 200);
}
BENCHMARK(FillWholeEmptyScreenFromCentre)->Unit(benchmark::kMicrosecond);

// The whole picture as the greeting draws it through the screen service: the switch into
// graphics, the colours, the greeting, the bands, the leaf and its fill, the eleven lines.
void DrawCanadaDayPicture(benchmark::State& state) {
  machines::sim::SimulatedMachine machine{machines::sim::SimConfig{}};
  host::Variables variables;
  screen::Screen screen(machine, variables);
  for (auto _ : state) {
    greeting::draw_canada_day_picture(screen);
    state.PauseTiming();
    benchmark::DoNotOptimize(screen.take_frame());
    screen.set_screen_mode(0);
    state.ResumeTiming();
  }
}
BENCHMARK(DrawCanadaDayPicture)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// How long the graphics screen takes over its largest fill and over the whole flag picture.
#include <benchmark/benchmark.h>

#include <string_view>

#include "host/variables.h"
#include "platform/sim/simulated_machine.h"
#include "screen/figure.h"
#include "screen/graphics_screen.h"
#include "screen/region_fill.h"

namespace {

constexpr std::string_view leaf_texts[] = {
    "NR2U15M-14,+4M+3,-5M-10,-8M+4,-2M-2,-6",
    "M+5,+3M+2,-4F6M-3,-12M+6,+1M+4,-8 M+4,+8M+6,-1M-3,+12E6",
    "M+2,+4M+5,-3M-2,+6M+4,+2M-10,+8M+3,+5M-14,-4D15",
};

void FillWholeEmptyScreenFromCentre(benchmark::State& state) {
  platform::sim::SimulatedMachine machine{platform::sim::SimConfig{}};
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

void DrawCanadaDayPicture(benchmark::State& state) {
  platform::sim::SimulatedMachine machine{platform::sim::SimConfig{}};
  host::Variables variables;
  screen::GraphicsScreen screen(platform::DisplayClass::vga);
  for (auto _ : state) {
    screen.leave_mode();
    screen.enter_mode(0, std::nullopt, std::nullopt);
    screen.set_color(8, 0);
    screen.remap_palette(3, 7);
    const float x = 98;
    const float y = 90;
    screen.fill_box(x, y - 60, x + 30, y, 2, -1);
    screen.fill_box(x + 31, y - 60, x + 90, y, 3, -1);
    screen.fill_box(x + 91, y - 60, x + 120, y, 2, -1);
    screen.plot_point(157, 83, 2);
    for (std::string_view text : leaf_texts) screen::draw_figure(screen, machine, variables, text);
    screen::paint_region(screen, machine, 158, 60, 2, -1);
    benchmark::DoNotOptimize(screen.pixel(158, 60));
  }
}
BENCHMARK(DrawCanadaDayPicture)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

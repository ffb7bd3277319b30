// How long the graphics screen takes over its largest fill and over the whole flag picture.
#include <benchmark/benchmark.h>

#include <string_view>

#include "greeting/leaf_figure.h"
#include "host/variables.h"
#include "platform/sim/simulated_machine.h"
#include "screen/figure.h"
#include "screen/graphics_screen.h"
#include "screen/region_fill.h"

namespace {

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
    for (const greeting::FlagBand& band : greeting::flag_bands) {
      screen.fill_box(greeting::flag_x + band.x1_offset, greeting::flag_y + band.y1_offset,
                      greeting::flag_x + band.x2_offset, greeting::flag_y + band.y2_offset,
                      band.attribute, greeting::solid_style);
    }
    screen.plot_point(greeting::flag_x + greeting::leaf_start_x_offset,
                      greeting::flag_y + greeting::leaf_start_y_offset, greeting::flag_red);
    for (std::string_view text : greeting::leaf_outline) {
      screen::draw_figure(screen, machine, variables, text);
    }
    screen::paint_region(screen, machine, greeting::flag_x + greeting::leaf_fill_x_offset,
                         greeting::flag_y + greeting::leaf_fill_y_offset, greeting::flag_red,
                         greeting::border_same_as_paint);
    benchmark::DoNotOptimize(screen.pixel(158, 60));
  }
}
BENCHMARK(DrawCanadaDayPicture)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

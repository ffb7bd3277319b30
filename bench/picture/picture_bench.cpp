// How long the Canada Day picture takes to become a sixel picture, converted as the program
// converts it: on the calling thread. With the argument pool:1 the same conversion runs on
// chafa's own pool of threads, one for each core, which is what the choice of the calling thread
// gave up.
#include <benchmark/benchmark.h>
#include <chafa.h>

#include "devices/raster/raster.h"
#include "greeting/canada_day.h"
#include "host/variables.h"
#include "machines/real/terminal_picture/chafa_encoding.h"
#include "machines/real/terminal_picture/geometry.h"
#include "machines/sim/simulated_machine.h"
#include "screen/screen.h"

namespace {

using namespace machines::real::terminal_picture;

devices::raster::Image canada_day_pixels() {
  machines::sim::SimulatedMachine machine{machines::sim::SimConfig{}};
  host::Variables variables;
  screen::Screen screen(machine, variables);
  greeting::draw_canada_day_picture(screen);
  return devices::raster::rasterize(screen.take_frame(), true);
}

void EncodeSixels(benchmark::State& state) {
  const devices::raster::Image image = shaped_image(canada_day_pixels(), 1);
  // No environment: a sixel picture's bytes do not depend on the terminal's name.
  PixelEncoder encoder({});
  // Chafa's default is a thread for each core; the program's one thread comes back after.
  if (state.range(0) != 0) chafa_set_n_threads(-1);
  for (auto _ : state) benchmark::DoNotOptimize(encoder.sixel(image));
  chafa_set_n_threads(1);
}
BENCHMARK(EncodeSixels)->ArgName("pool")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

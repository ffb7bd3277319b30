// How long the rasterizer and the PNG writers take for a full screen: the window redraws through
// the rasterizer at every blink change, and the simulator writes one PNG per distinct frame.
//
// The palette PNG's row filter and zlib level are chosen here, on the frames of real runs: the
// countdown, the flag with the anthem's words, the request to set the date. Each case reports
// the bytes of all three files beside its time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/simulation.h"
#include "devices/png/palette_png.h"
#include "devices/png/png_file.h"
#include "devices/raster/raster.h"

namespace {

// Fills each cell with a character and attribute worked out from its index, so that neighbouring
// cells differ and the frame is the same on every run.
platform::TextFrame busy_text_frame(int width) {
  platform::TextFrame frame;
  frame.width = width;
  frame.cells.assign(platform::TextFrame::rows * width, {});
  for (std::size_t index = 0; index < frame.cells.size(); ++index) {
    // Characters run from 33 to 126 and attributes from 0 to 255, wrapping separately: cell 94 has
    // character 33 again but attribute 94.
    frame.cells[index] = {static_cast<std::uint8_t>(33 + index % 94),
                          static_cast<std::uint8_t>(index % 256)};
  }
  frame.cursor_visible = true;
  return frame;
}

platform::GraphicsFrame busy_graphics_frame() {
  platform::GraphicsFrame frame;
  for (std::size_t index = 0; index < frame.pixels.size(); ++index) {
    // Keeps values within 0 to 3. The first term changes every seven pixels, the second every 320:
    // index 7 gives 1, index 320 gives (45 + 1) % 4 = 2.
    frame.pixels[index] = static_cast<std::uint8_t>((index / 7 + index / 320) % 4);
  }
  return frame;
}

void rasterize_text(benchmark::State& state) {
  const platform::Frame frame = busy_text_frame(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(devices::raster::rasterize(frame, true));
}
BENCHMARK(rasterize_text)->Arg(80)->Arg(40)->Unit(benchmark::kMillisecond);

void rasterize_graphics(benchmark::State& state) {
  const platform::Frame frame = busy_graphics_frame();
  for (auto _ : state) benchmark::DoNotOptimize(devices::raster::rasterize(frame, true));
}
BENCHMARK(rasterize_graphics)->Unit(benchmark::kMillisecond);

void write_screen_png(benchmark::State& state) {
  const devices::raster::Image image = devices::raster::rasterize(busy_graphics_frame(), true);
  const std::string path =
      (std::filesystem::temp_directory_path() / "bench_raster_screen.png").string();
  for (auto _ : state) {
    if (auto error = devices::png::write_png(path, image)) {
      state.SkipWithError(error->c_str());
      break;
    }
  }
  std::filesystem::remove(path);
}
BENCHMARK(write_screen_png)->Unit(benchmark::kMillisecond);

// The last frame of a run on that day, stopped after `seconds`.
platform::Frame frame_of_run(platform::LocalTime start, double seconds) {
  app::SimOptions options;
  options.config.start = start;
  options.config.max_seconds = seconds;
  return app::simulate(options).screen;
}

void rasterize_indexed_screen(benchmark::State& state) {
  const platform::Frame frame = frame_of_run({2026, 7, 1, 10, 0, 0, 0}, 20);
  for (auto _ : state) benchmark::DoNotOptimize(devices::raster::rasterize_indexed(frame, true));
}
BENCHMARK(rasterize_indexed_screen)->Unit(benchmark::kMillisecond);

void palette_png_of_screens(benchmark::State& state) {
  const devices::png::PngSettings settings{static_cast<devices::png::RowFilter>(state.range(0)),
                                           static_cast<int>(state.range(1))};
  const std::vector<devices::raster::IndexedImage> screens = {
      devices::raster::rasterize_indexed(frame_of_run({2026, 12, 20, 10, 0, 0, 0}, 5), true),
      devices::raster::rasterize_indexed(frame_of_run({2026, 7, 1, 10, 0, 0, 0}, 20), true),
      devices::raster::rasterize_indexed(frame_of_run({1980, 1, 1, 10, 0, 0, 0}, 5), true),
  };
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const devices::raster::IndexedImage& screen : screens) {
      bytes += devices::png::palette_png(screen, settings).size();
    }
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  // The time of one screen, in seconds.
  state.counters["a_screen"] = benchmark::Counter(
      static_cast<double>(screens.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// Filters none (0), sub (1) and up (2), each at zlib levels 1, 3, 6 and 9.
BENCHMARK(palette_png_of_screens)
    ->ArgsProduct({{0, 1, 2}, {1, 3, 6, 9}})
    ->ArgNames({"filter", "level"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

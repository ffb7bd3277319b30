// How long the rasterizer and the PNG writer take for a full screen: the window redraws through
// the rasterizer at every blink change, and the simulator writes one PNG per distinct frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "devices/png/png_file.h"
#include "devices/raster/raster.h"

namespace {

platform::TextFrame busy_text_frame(int width) {
  platform::TextFrame frame;
  frame.width = width;
  frame.cells.assign(platform::TextFrame::rows * width, {});
  for (std::size_t index = 0; index < frame.cells.size(); ++index) {
    frame.cells[index] = {static_cast<std::uint8_t>(33 + index % 94),
                          static_cast<std::uint8_t>(index % 256)};
  }
  frame.cursor_visible = true;
  return frame;
}

platform::GraphicsFrame busy_graphics_frame() {
  platform::GraphicsFrame frame;
  for (std::size_t index = 0; index < frame.pixels.size(); ++index) {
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

}  // namespace

BENCHMARK_MAIN();

// What the Canada Day picture costs as a terminal picture, in time and in bytes: as sixels by the
// program's own encoder (the picture indexed, then encoded), by libsixel with the picture's own
// colours as a fixed palette and no dithering, and by libchafa; and as a kitty picture, in the
// palette PNG the program sends against the base64 RGBA it sent before. Each is given the same
// pixels: the picture in its 4:3 shape, at the sizes the program draws it (320x240 and 640x480).
// The counter "bytes" is what goes to the terminal.
//
//   build/bench/picture/bench_picture
#include <benchmark/benchmark.h>
#include <sixel.h>

#include <string>
#include <vector>

#include "chafa_encoding.h"
#include "devices/png/palette_png.h"
#include "devices/raster/raster.h"
#include "greeting/canada_day.h"
#include "host/variables.h"
#include "machines/real/terminal_picture/geometry.h"
#include "machines/real/terminal_picture/indexed_image.h"
#include "machines/real/terminal_picture/kitty_picture.h"
#include "machines/real/terminal_picture/sixel_encoder.h"
#include "machines/sim/simulated_machine.h"
#include "screen/screen.h"

namespace {

using namespace machines::real::terminal_picture;

devices::raster::Image canada_day(int scale) {
  machines::sim::SimulatedMachine machine{machines::sim::SimConfig{}};
  host::Variables variables;
  screen::Screen screen(machine, variables);
  greeting::draw_canada_day_picture(screen);
  return shaped_image(devices::raster::rasterize(screen.take_frame(), true), scale);
}

void OwnSixels(benchmark::State& state) {
  const devices::raster::Image image = canada_day(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string sixels = sixel_picture(*indexed_image(image));
    bytes = sixels.size();
    benchmark::DoNotOptimize(sixels.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(OwnSixels)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

int collect(char* data, int size, void* priv) {
  static_cast<std::string*>(priv)->append(data, static_cast<std::size_t>(size));
  return size;
}

void LibsixelWithTheFixedPalette(benchmark::State& state) {
  const devices::raster::Image image = canada_day(static_cast<int>(state.range(0)));
  const IndexedImage indexed = *indexed_image(image);
  std::vector<unsigned char> palette;
  for (const platform::Rgb& colour : indexed.palette) {
    palette.insert(palette.end(), {colour.red, colour.green, colour.blue});
  }
  std::vector<unsigned char> rgb;
  for (std::size_t at = 0; at < image.rgba.size(); at += 4) {
    rgb.insert(rgb.end(), {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2]});
  }
  std::string sixels;
  sixel_output_t* output = nullptr;
  sixel_output_new(&output, collect, &sixels, nullptr);
  sixel_dither_t* dither = nullptr;
  sixel_dither_new(&dither, static_cast<int>(indexed.palette.size()), nullptr);
  sixel_dither_set_palette(dither, palette.data());
  sixel_dither_set_diffusion_type(dither, SIXEL_DIFFUSE_NONE);
  sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_RGB888);
  std::size_t bytes = 0;
  for (auto _ : state) {
    sixels.clear();
    sixel_encode(rgb.data(), image.width, image.height, 3, dither, output);
    bytes = sixels.size();
    benchmark::DoNotOptimize(sixels.data());
  }
  sixel_dither_unref(dither);
  sixel_output_unref(output);
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(LibsixelWithTheFixedPalette)
    ->ArgName("scale")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

void ChafaSixels(benchmark::State& state) {
  const devices::raster::Image image = canada_day(static_cast<int>(state.range(0)));
  // No environment: a sixel picture's bytes do not depend on the terminal's name.
  bench::PixelEncoder encoder({});
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string sixels = encoder.sixel(image);
    bytes = sixels.size();
    benchmark::DoNotOptimize(sixels.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(ChafaSixels)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void KittyPalettePng(benchmark::State& state) {
  const devices::raster::Image image = canada_day(1);
  std::size_t bytes = 0;
  for (auto _ : state) {
    KittyPicture kitty;
    const std::string picture = kitty.show(*indexed_image(image), CellBlock{1, 1, 30, 80}, true);
    bytes = picture.size();
    benchmark::DoNotOptimize(picture.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["png_bytes"] = static_cast<double>(
      devices::png::palette_png(image.width, image.height, indexed_image(image)->palette,
                                indexed_image(image)->indices)
          .size());
}
BENCHMARK(KittyPalettePng)->Unit(benchmark::kMillisecond);

void KittyRgbaAsBefore(benchmark::State& state) {
  // The RGBA bytes in base64, in chunks of 4096, as the kitty picture was sent before.
  const devices::raster::Image image = canada_day(1);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string picture = kitty_commands(image.rgba, "a=T,f=32,s=320,v=240,q=2");
    bytes = picture.size();
    benchmark::DoNotOptimize(picture.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(KittyRgbaAsBefore)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

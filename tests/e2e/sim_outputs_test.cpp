// What greeting-sim's files hold, read back as a player and a viewer would read them: the sound
// of a run as 16-bit samples behind their WAV header, and its frames as palette PNGs.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstring>

#include "../support/scratch_folder.h"
#include "devices/raster/raster.h"
#include "devices/sound/wav_file.h"
#include "machines/sim/tone_trace_sound.h"
#include "run_helpers.h"

namespace e2e {
namespace {

using SimOutputs = support::ScratchFolderTest;

// Reads four bytes, lowest first: 10 27 00 00 in hexadecimal gives 10000. The top byte is widened
// before its shift, since a value of 128 or more moved up 24 bits would not fit an int. The caller
// makes sure that at + 3 is inside the file.
std::uint32_t u32_at(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

TEST_F(SimOutputs, TheSoundFileHoldsEverySampleOfTheRunInOrder) {
  // Several seconds: the sound is made and written in many blocks.
  app::SimOptions options;
  options.whole_run = false;
  options.ops = {"play T120 L8 CDEFGAB>C", "pause 2", "play L4 P4 E"};
  options.wav_file = path("run.wav");
  const app::Simulation simulation = app::simulate(options);
  ASSERT_EQ(app::write_outputs(options, simulation), std::nullopt);

  const std::vector<float> expected =
      machines::sim::render_tone_trace(simulation.machine->tones(), simulation.machine->cycles());
  // Keeps the run longer than 196608 samples, so that a shortened tune cannot quietly stop testing
  // the joins between blocks.
  ASSERT_GT(expected.size(), 3u * (1 << 16));
  const std::vector<std::uint8_t> file = bytes_of(*options.wav_file);
  ASSERT_EQ(file.size(), devices::sound::wav_header_bytes + 2 * expected.size());
  // Offset 40 of the 44-byte header holds the length of the sample data in bytes, two for each
  // sample.
  EXPECT_EQ(u32_at(file, 40), 2 * expected.size());
  // Mismatches are counted and reported once; a file shifted by one sample would otherwise print a
  // failure for nearly every sample.
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Low byte first; the cast brings the sign back, so FF FF, 65535 as joined, becomes -1.
    const auto sample = static_cast<std::int16_t>(file[44 + 2 * i] | file[45 + 2 * i] << 8);
    if (sample != devices::sound::to_pcm16(expected[i])) ++wrong;
  }
  EXPECT_EQ(wrong, 0u);
}

// The frame file's pixels as a PNG reader gives them.
std::optional<devices::raster::Image> read_png(const std::string& path) {
  png_image png;
  // libpng's simplified reader requires the structure zeroed and its version set before the first
  // call.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return std::nullopt;
  // Set after the header is read, this makes libpng expand the palette to four bytes a pixel, the
  // layout of image.rgba.
  png.format = PNG_FORMAT_RGBA;
  devices::raster::Image image(static_cast<int>(png.width), static_cast<int>(png.height));
  if (png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) == 0) {
    png_image_free(&png);
    return std::nullopt;
  }
  return image;
}

TEST_F(SimOutputs, EachFrameIsAPaletteImageOfWhatTheScreenShowed) {
  std::string error;
  const std::optional<app::SimOptions> options = parse_arguments(
      {"run", "--date", "07-01-2026", "--frames", path("frames"), "--screen", path("last.png")},
      error);
  ASSERT_TRUE(options.has_value()) << error;
  const app::Simulation simulation = app::simulate(*options);
  ASSERT_EQ(app::write_outputs(*options, simulation), std::nullopt);
  const auto& frames = simulation.machine->frames();
  ASSERT_GE(frames.size(), 3u);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    char name[32];
    // Files are numbered from 1, frames from 0: frames[0] is in 0001.png.
    std::snprintf(name, sizeof name, "%04d.png", static_cast<int>(i + 1));
    const std::string file = path("frames/" + std::string(name));
    const std::vector<std::uint8_t> bytes = bytes_of(file);
    ASSERT_GT(bytes.size(), 26u) << name;
    // Byte 25 is the colour type, after the 8-byte signature, 8 bytes of chunk length and name, 4
    // each of width and height, and the bit depth; 3 means palette. read_png cannot show this, as
    // it turns every format into RGBA.
    EXPECT_EQ(bytes[25], 3) << name << ": not a palette image";
    EXPECT_EQ(read_png(file), devices::raster::rasterize(frames[i].frame, true)) << name;
  }
  EXPECT_EQ(read_png(path("last.png")), devices::raster::rasterize(simulation.screen, true));
}

}  // namespace
}  // namespace e2e

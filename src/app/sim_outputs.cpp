#include "app/sim_outputs.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <span>
#include <thread>
#include <vector>

#include "app/sim_background_work.h"
#include "app/sim_output_file.h"
#include "app/sim_video.h"
#include "devices/png/palette_png.h"
#include "devices/raster/raster.h"
#include "devices/sound/wav_file.h"
#include "machines/sim/record_formats.h"
#include "machines/sim/tone_trace_sound.h"

namespace app {

namespace {

// The sound is made and written this many samples at a time: large writes, little memory.
constexpr std::size_t sound_block_samples = 1 << 16;

std::optional<std::string> write_frame(const std::string& path, const platform::Frame& frame) {
  switch (screen_format_of(path).value_or(ScreenFormat::json)) {
    case ScreenFormat::json:
      return write_whole_file(path, machines::sim::frame_json(frame).dump() + "\n");
    case ScreenFormat::text:
      return write_whole_file(path, machines::sim::frame_text(frame));
    case ScreenFormat::png: {
      // The picture in its visible blink phase: blinking characters shown.
      return write_whole_file(
          path, devices::png::palette_png(devices::raster::rasterize_indexed(frame, true)));
    }
  }
  return std::nullopt;
}

std::optional<std::string> write_frames(const std::string& folder,
                                        const machines::sim::SimulatedMachine& machine) {
  std::error_code code;
  std::filesystem::create_directories(folder, code);
  if (code) return "cannot write " + folder + ": " + code.message();
  int number = 0;
  for (const machines::sim::RecordedFrame& recorded : machine.frames()) {
    char name[16];
    std::snprintf(name, sizeof name, "%04d", ++number);
    const std::string base = folder + "/" + name;
    if (auto error = write_frame(base + ".json", recorded.frame)) return error;
    if (auto error = write_frame(base + ".png", recorded.frame)) return error;
  }
  return std::nullopt;
}

// The sound, made a block at a time and written as it is made, in three stages on three
// threads: this one makes the wave's levels, a second filters the block before into the sound,
// and a third turns the block before that into 16-bit samples and writes it.
std::optional<std::string> write_sound(const std::string& path,
                                       const machines::sim::SimulatedMachine& machine) {
  machines::sim::ToneTraceLevels levels(machine.tones(), machine.cycles());
  machines::sim::LevelsToSound sound;
  OutputFile file(path);
  const auto samples = static_cast<std::uint64_t>(machines::sim::ToneTraceSound::samples_before(
      machine.cycles(), devices::sound::wav_sample_rate_hz));
  // The options keep a run within a file's sizes; this stands guard for what calls it otherwise.
  if (samples > devices::sound::longest_wav_samples) {
    file.fail_with("the sound is too long for a WAV file");
    return file.finish();
  }
  file.write(devices::sound::wav_header(samples));
  // Each stage works on one of two blocks while the stage before fills the other.
  std::array<std::vector<double>, 2> level_blocks{std::vector<double>(sound_block_samples),
                                                  std::vector<double>(sound_block_samples)};
  std::array<std::vector<float>, 2> sound_blocks{std::vector<float>(sound_block_samples),
                                                 std::vector<float>(sound_block_samples)};
  std::vector<std::int16_t> values(sound_block_samples);
  // Set by the writing thread; the file itself is looked at here only once that thread is done.
  std::atomic<bool> write_failed = false;
  {
    // The writer is made first and ends last: the filter's pieces hand it work until the filter
    // ends.
    BackgroundWork writer;
    BackgroundWork filter;
    for (std::size_t block = 0; !write_failed; block = 1 - block) {
      const std::size_t made = levels.render(level_blocks[block]);
      if (made == 0) break;
      filter.hand_over([&, block, made] {
        const std::size_t count =
            sound.filter(std::span(level_blocks[block]).first(made), sound_blocks[block]);
        writer.hand_over([&, block, count] {
          devices::sound::to_pcm16_in_file_order(std::span(sound_blocks[block]).first(count),
                                                 values);
          const auto* bytes = reinterpret_cast<const std::uint8_t*>(values.data());
          if (!file.write(std::span(bytes, 2 * count))) write_failed = true;
        });
      });
    }
  }
  return file.finish();
}

// Every file but the sound, in the order of the options.
std::optional<std::string> write_records(const SimOptions& options, const Simulation& simulation) {
  const machines::sim::SimulatedMachine& machine = *simulation.machine;
  if (options.stdout_file) {
    if (auto error = write_whole_file(*options.stdout_file, machine.stdout_bytes())) return error;
  }
  if (options.screen_file) {
    if (auto error = write_frame(*options.screen_file, simulation.screen)) return error;
  }
  if (options.frames_directory) {
    if (auto error = write_frames(*options.frames_directory, machine)) return error;
  }
  if (options.tones_file) {
    const std::string csv = machines::sim::tone_trace_csv(machine.tones());
    if (auto error = write_whole_file(*options.tones_file, csv)) return error;
  }
  if (options.notes_file) {
    if (auto error = write_whole_file(*options.notes_file, simulation.notes.text())) return error;
  }
  return std::nullopt;
}

}  // namespace

std::optional<ScreenFormat> screen_format_of(std::string_view path) {
  if (path.ends_with(".json")) return ScreenFormat::json;
  if (path.ends_with(".txt")) return ScreenFormat::text;
  if (path.ends_with(".png")) return ScreenFormat::png;
  return std::nullopt;
}

std::optional<std::string> write_outputs(const SimOptions& options, const Simulation& simulation) {
  if (!options.wav_file && !options.video_file) return write_records(options, simulation);
  // The sound and the video take the longest: each is written on a thread of its own, beside
  // the other files.
  std::optional<std::string> records_error, sound_error, video_error;
  std::thread records([&] { records_error = write_records(options, simulation); });
  std::thread sound([&] {
    if (options.wav_file) sound_error = write_sound(*options.wav_file, *simulation.machine);
  });
  if (options.video_file) {
    video_error = write_video(
        {*options.video_file, options.video_scale, options.video_frames_per_second}, simulation);
  }
  sound.join();
  records.join();
  if (records_error) return records_error;
  return sound_error ? sound_error : video_error;
}

}  // namespace app

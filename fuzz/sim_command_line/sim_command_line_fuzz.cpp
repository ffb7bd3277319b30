// greeting-sim's whole command line, any words at all (the input cut at its zero bytes, as argv
// is): it is parsed as the program parses it, a run it accepts is simulated for at most a
// virtual minute, and every output it asks for is made, in memory: the summary, the screen in
// its format, every frame as JSON and PNG, the tone trace, the notes, standard output and the
// sound as a WAV file's samples. Only the video, which an encoder of its own makes, is left out;
// and a command line that names a file for standard input is passed over, since the file could
// be one that never ends (a pipe, a terminal).
#include <cstdint>
#include <string>
#include <vector>

#include "../fuzz_support.h"
#include "app/sim_options.h"
#include "app/sim_outputs.h"
#include "app/simulation.h"
#include "devices/png/palette_png.h"
#include "devices/raster/raster.h"
#include "devices/sound/wav_file.h"
#include "machines/sim/record_formats.h"
#include "machines/sim/tone_trace_sound.h"

namespace {

// More words than this parse no new part of the program, only longer.
constexpr std::size_t most_words = 24;
// The longest run simulated: a minute of virtual time.
constexpr double longest_seconds = 60;

std::string screen_bytes(const platform::Frame& frame, app::ScreenFormat format) {
  switch (format) {
    case app::ScreenFormat::json:
      return machines::sim::frame_json(frame).dump();
    case app::ScreenFormat::text:
      return machines::sim::frame_text(frame);
    case app::ScreenFormat::png: {
      const std::vector<std::uint8_t> png =
          devices::png::palette_png(devices::raster::rasterize_indexed(frame, true));
      return std::string(png.begin(), png.end());
    }
  }
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words = fuzz::command_line_of(data, size, "greeting-sim", most_words);
  for (const std::string& each : words) {
    if (each.starts_with("--stdin")) return 0;
  }
  std::vector<char*> argv;
  for (std::string& each : words) argv.push_back(each.data());
  argv.push_back(nullptr);

  std::string error;
  bool exit_now = false;
  std::optional<app::SimOptions> options =
      app::parse_sim_options(static_cast<int>(words.size()), argv.data(), error, exit_now);
  if (!options) {
    fuzz::check(exit_now != !error.empty(), "a command line not run is an answer or a refusal");
    return 0;
  }
  fuzz::check(error.empty(), "a command line run has nothing wrong with it");
  if (options->config.max_seconds > longest_seconds) options->config.max_seconds = longest_seconds;

  const app::Simulation simulation = app::simulate(*options);
  fuzz::check(!app::summary_line(simulation).empty(), "the summary is made");
  const machines::sim::SimulatedMachine& machine = *simulation.machine;
  if (options->screen_file) {
    const app::ScreenFormat format =
        app::screen_format_of(*options->screen_file).value_or(app::ScreenFormat::json);
    fuzz::check(!screen_bytes(simulation.screen, format).empty(), "the screen is made");
  }
  if (options->frames_directory) {
    for (const machines::sim::RecordedFrame& recorded : machine.frames()) {
      fuzz::check(!screen_bytes(recorded.frame, app::ScreenFormat::json).empty() &&
                      !screen_bytes(recorded.frame, app::ScreenFormat::png).empty(),
                  "every frame is made");
    }
  }
  if (options->tones_file) {
    fuzz::check(machines::sim::tone_trace_csv(machine.tones()).starts_with("cycle,"),
                "the tone trace has its header");
  }
  if (options->notes_file) static_cast<void>(simulation.notes.text());
  if (options->wav_file) {
    const std::vector<float> sound =
        machines::sim::render_tone_trace(machine.tones(), machine.cycles());
    std::vector<std::int16_t> samples(sound.size());
    devices::sound::to_pcm16_in_file_order(sound, samples);
    fuzz::check(static_cast<std::int64_t>(sound.size()) ==
                    machines::sim::ToneTraceSound::samples_before(
                        machine.cycles(), devices::sound::wav_sample_rate_hz),
                "the sound lasts as long as the run");
  }
  return 0;
}

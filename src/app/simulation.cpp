#include "app/simulation.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/sim_ops.h"
#include "devices/png/png_file.h"
#include "devices/raster/raster.h"
#include "devices/sound/wav_file.h"
#include "greeting/main_sequence.h"
#include "machines/sim/record_formats.h"
#include "machines/sim/tone_trace_sound.h"

namespace app {

namespace {

bool write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

bool ends_with(const std::string& text, std::string_view ending) {
  return text.size() >= ending.size() &&
         text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

std::optional<std::string> write_frame(const std::string& path, const platform::Frame& frame) {
  bool written = false;
  if (ends_with(path, ".json")) {
    written = write_file(path, machines::sim::frame_json(frame).dump() + "\n");
  } else if (ends_with(path, ".txt")) {
    written = write_file(path, machines::sim::frame_text(frame));
  } else if (ends_with(path, ".png")) {
    // The picture in its visible blink phase: blinking characters shown.
    return devices::png::write_png(path, devices::raster::rasterize(frame, true));
  } else {
    return "--screen wants a name ending in .json, .txt or .png: " + path;
  }
  if (!written) return "cannot write " + path;
  return std::nullopt;
}

}  // namespace

Simulation simulate(const SimOptions& options) {
  Simulation simulation;
  simulation.machine = std::make_unique<machines::sim::SimulatedMachine>(options.config);
  greeting::System system(*simulation.machine, &simulation.notes);
  try {
    if (options.whole_run) {
      simulation.outcome = system.run([&] { greeting::run_greeting(system); });
    } else {
      simulation.outcome = system.run([&] {
        for (const std::string& op : options.ops) {
          // A result is kept before the OP can end the run, so a failing OP shows as null.
          simulation.results.push_back(nullptr);
          simulation.results.back() = run_op(system, op);
        }
      });
    }
  } catch (const machines::sim::Timeout&) {
    simulation.timed_out = true;
  }
  const auto& frames = simulation.machine->frames();
  simulation.screen = frames.empty() ? system.screen.take_frame() : frames.back().frame;
  return simulation;
}

nlohmann::ordered_json summary(const Simulation& simulation) {
  const machines::sim::SimulatedMachine& machine = *simulation.machine;
  const greeting::RunOutcome& outcome = simulation.outcome;
  nlohmann::ordered_json json;
  std::string end = "normal";
  if (simulation.timed_out) {
    end = "timeout";
  } else if (outcome.ended && outcome.end.kind == host::RunEnd::Kind::failure) {
    end = "failure";
  } else if (outcome.ended && outcome.end.kind == host::RunEnd::Kind::break_key) {
    end = "break";
  }
  json["end"] = end;
  bool failed = end == "failure";
  if (failed && outcome.end.number) {
    json["failure"] = *outcome.end.number;
  } else if (failed) {
    json["failure"] = nullptr;  // "Out of stack space" has no number
  } else {
    json["failure"] = 0;
  }
  json["message"] = failed ? std::string(host::failure_message(outcome.end.number)) : "";
  json["exit_code"] = outcome.exit_code;
  json["virtual_seconds"] = machine.virtual_seconds();
  json["frames"] = machine.frames().size();
  std::size_t tones = 0;
  for (const machines::sim::ToneEvent& tone : machine.tones()) {
    if (tone.event == machines::sim::ToneEvent::Kind::tone) ++tones;
  }
  json["tones"] = tones;
  json["results"] = simulation.results;
  if (!machine.programs().empty()) {
    nlohmann::ordered_json programs = nlohmann::ordered_json::array();
    for (const machines::sim::ProgramRecord& program : machine.programs()) {
      programs.push_back({{"path", program.path}, {"tail", program.tail}});
    }
    json["programs"] = programs;
  }
  return json;
}

std::string summary_line(const Simulation& simulation) {
  return summary(simulation).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<std::string> write_outputs(const SimOptions& options, const Simulation& simulation) {
  const machines::sim::SimulatedMachine& machine = *simulation.machine;
  if (options.stdout_file && !write_file(*options.stdout_file, machine.stdout_bytes())) {
    return "cannot write " + *options.stdout_file;
  }
  if (options.screen_file) {
    if (auto error = write_frame(*options.screen_file, simulation.screen)) return error;
  }
  if (options.frames_directory) {
    std::error_code code;
    std::filesystem::create_directories(*options.frames_directory, code);
    if (code) return "cannot make " + *options.frames_directory;
    int number = 0;
    for (const machines::sim::RecordedFrame& recorded : machine.frames()) {
      char name[16];
      std::snprintf(name, sizeof name, "%04d", ++number);
      std::string base = *options.frames_directory + "/" + name;
      if (auto error = write_frame(base + ".json", recorded.frame)) return error;
      if (auto error = write_frame(base + ".png", recorded.frame)) return error;
    }
  }
  if (options.tones_file &&
      !write_file(*options.tones_file, machines::sim::tone_trace_csv(machine.tones()))) {
    return "cannot write " + *options.tones_file;
  }
  if (options.notes_file && !write_file(*options.notes_file, simulation.notes.text())) {
    return "cannot write " + *options.notes_file;
  }
  if (options.wav_file) {
    std::vector<float> samples =
        machines::sim::render_tone_trace(machine.tones(), machine.cycles());
    if (!devices::sound::write_wav(*options.wav_file, samples)) {
      return "cannot write " + *options.wav_file;
    }
  }
  return std::nullopt;
}

}  // namespace app

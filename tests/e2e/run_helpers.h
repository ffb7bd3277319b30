// Whole runs on the simulated machine for the tests: options in, the simulation out.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../support/frame_text.h"
#include "app/sim_options.h"
#include "app/sim_outputs.h"
#include "app/simulation.h"
#include "machines/sim/key_script.h"
#include "machines/sim/record_formats.h"

namespace e2e {

// greeting-sim's options read from `words`, the arguments after its name, as greeting-sim reads
// them; `exit_now` tells whether they asked for the help or the version.
inline std::optional<app::SimOptions> parse_arguments(std::vector<std::string> words,
                                                      std::string& error, bool& exit_now) {
  std::string program = "greeting-sim";
  std::vector<char*> argv{program.data()};
  for (std::string& word : words) argv.push_back(word.data());
  return app::parse_sim_options(static_cast<int>(argv.size()), argv.data(), error, exit_now);
}

inline std::optional<app::SimOptions> parse_arguments(std::vector<std::string> words,
                                                      std::string& error) {
  bool exit_now = false;
  return parse_arguments(std::move(words), error, exit_now);
}

inline app::SimOptions options_on(const std::string& date, const std::string& time = "10:00:00") {
  app::SimOptions options;
  const platform::LocalTime defaults = options.config.start;
  options.config.start = defaults;
  options.config.start.month = std::stoi(date.substr(0, 2));
  options.config.start.day = std::stoi(date.substr(3, 2));
  options.config.start.year = std::stoi(date.substr(6, 4));
  options.config.start.hour = std::stoi(time.substr(0, 2));
  options.config.start.minute = std::stoi(time.substr(3, 2));
  options.config.start.second = std::stoi(time.substr(6, 2));
  return options;
}

// Keys typed from a virtual second on, one a clock tick, written as greeting-sim's --keys takes
// them.
struct TypedKeys {
  double from_seconds = 0;
  std::string_view keys;
};

// `options` with each of `typed`, in order, added to the keys its machine is given.
inline app::SimOptions with_keys(app::SimOptions options, std::initializer_list<TypedKeys> typed) {
  for (const TypedKeys& entry : typed) {
    options.config.keys.push_back(
        {entry.from_seconds, machines::sim::parse_key_script(entry.keys).value()});
  }
  return options;
}

inline app::Simulation run_on(const std::string& date, const std::string& time = "10:00:00") {
  return app::simulate(options_on(date, time));
}

// Carol `number` played on its own, then a pause that lets its last note out.
inline app::Simulation carol_alone(int number, int pause_seconds = 30) {
  app::SimOptions options;
  options.whole_run = false;
  options.ops = {"play_carol " + std::to_string(number), "pause " + std::to_string(pause_seconds)};
  return app::simulate(options);
}

inline const platform::TextFrame& text_frame(const platform::Frame& frame) {
  return std::get<platform::TextFrame>(frame);
}

using support::row_text;

}  // namespace e2e

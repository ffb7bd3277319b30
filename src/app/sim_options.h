// greeting-sim's command line: the simulated machine's configuration and what to write.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "machines/sim/simulated_machine.h"

namespace app {

struct SimOptions {
  bool whole_run = true;  // "run"; false for "ops"
  std::vector<std::string> ops;
  machines::sim::SimConfig config;
  std::optional<std::string> stdout_file;
  std::optional<std::string> screen_file;
  std::optional<std::string> frames_directory;
  std::optional<std::string> tones_file;
  std::optional<std::string> notes_file;
  std::optional<std::string> wav_file;
  std::optional<std::string> video_file;
  int video_scale = 2;
  int video_frames_per_second = 30;
};

// Parses the command line. On bad options gives nothing and leaves a one-line reason in `error`;
// `exit_now` is set when the parser printed help and the program should end successfully.
std::optional<SimOptions> parse_sim_options(int argc, char** argv, std::string& error,
                                            bool& exit_now);

}  // namespace app

// One simulated run, as greeting-sim and the whole-run tests make it: the machine with its
// record, how the run ended, and each OP's result.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/sim_options.h"
#include "greeting/system.h"
#include "machines/sim/simulated_machine.h"
#include "music/note_transcript.h"

namespace app {

struct Simulation {
  std::unique_ptr<machines::sim::SimulatedMachine> machine;
  greeting::RunOutcome outcome;
  bool timed_out = false;
  std::vector<nlohmann::ordered_json> results;
  // The screen as it stands when the simulation stops: the last frame shown, or the screen the
  // run started with when nothing was ever shown.
  platform::Frame screen;
  // The screen as the run found it, on show until the run shows a frame of its own.
  platform::Frame start_screen;
  // What every call of play queued, as --notes writes it.
  music::NoteTranscript notes;
};

Simulation simulate(const SimOptions& options);

// The JSON summary greeting-sim prints.
nlohmann::ordered_json summary(const Simulation& simulation);
// The summary as the one line greeting-sim prints. A program's path and tail are the program's
// bytes, which need not be UTF-8: a byte that is not part of a UTF-8 character shows as U+FFFD.
std::string summary_line(const Simulation& simulation);

}  // namespace app

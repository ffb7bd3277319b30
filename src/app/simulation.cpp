/*
 * Runs the greeting, or a list of OPs, on a simulated machine and turns the record into a JSON
 * summary. simulate makes the machine first, then a System that works on it and lives only for
 * that call; the Simulation it returns owns the machine, so summary can still read its clock,
 * frames, tones and programs afterwards. summary judges the end by the timeout mark first and the
 * outcome second, and summary_line turns its JSON into text.
 */
#include "app/simulation.h"

#include "app/sim_ops.h"
#include "greeting/main_sequence.h"

namespace app {

Simulation simulate(const SimOptions& options) {
  Simulation simulation;
  simulation.machine = std::make_unique<machines::sim::SimulatedMachine>(options.config);
  greeting::System system(*simulation.machine, &simulation.notes);
  // Taken only while nothing has changed it, so taking it leaves the screen's state as it was.
  if (!system.screen.frame_changed()) simulation.start_screen = system.screen.take_frame();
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
    // The exception skips the assignment to outcome, which keeps its initial value; that is why
    // summary asks for timed_out before it looks there.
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
    // 0 stands for a normal end, a break and a timeout alike, so only "end" tells them apart.
    json["failure"] = 0;
  }
  json["message"] = failed ? std::string(host::failure_message(outcome.end.number)) : "";
  json["exit_code"] = outcome.exit_code;
  json["virtual_seconds"] = machine.virtual_seconds();
  json["frames"] = machine.frames().size();
  std::size_t tones = 0;
  for (const machines::sim::ToneEvent& tone : machine.tones()) {
    // The trace holds other kinds of event too, which are not counted.
    if (tone.event == machines::sim::ToneEvent::Kind::tone) ++tones;
  }
  json["tones"] = tones;
  json["results"] = simulation.results;
  // The key is left out, not given as an empty list, when no program was recorded.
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
  // The -1 keeps the JSON on one line; the default error handler would throw on bytes that are not
  // UTF-8.
  return summary(simulation).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace app

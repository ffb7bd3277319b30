// greeting-sim: runs the greeting, or single operations of it, on the simulated machine and
// writes what a person would have seen and heard.
#include <cstdio>
#include <exception>
#include <string>

#include "app/sim_options.h"
#include "app/simulation.h"

namespace {

int simulate_and_write(const app::SimOptions& options) {
  app::Simulation simulation = app::simulate(options);
  if (std::optional<std::string> write_error = app::write_outputs(options, simulation)) {
    std::fprintf(stderr, "greeting-sim: %s\n", write_error->c_str());
    return 2;
  }
  std::puts(app::summary_line(simulation).c_str());
  return simulation.timed_out ? 3 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  bool exit_now = false;
  std::optional<app::SimOptions> options = app::parse_sim_options(argc, argv, error, exit_now);
  if (exit_now) return 0;
  if (!options) {
    std::fprintf(stderr, "greeting-sim: %s\n", error.c_str());
    return 2;
  }
  // A failure beneath the program's own, a broken rule among them, as the greeting reports it:
  // its short text and exit code 255, with no summary.
  try {
    return simulate_and_write(*options);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "greeting-sim: %s\n", failure.what());
    return 255;
  }
}

// greeting-sim: runs the greeting, or single operations of it, on the simulated machine and
// writes what a person would have seen and heard.
#include <cstdio>
#include <string>

#include "app/sim_options.h"
#include "app/simulation.h"

int main(int argc, char** argv) {
  std::string error;
  bool exit_now = false;
  std::optional<app::SimOptions> options = app::parse_sim_options(argc, argv, error, exit_now);
  if (exit_now) return 0;
  if (!options) {
    std::fprintf(stderr, "greeting-sim: %s\n", error.c_str());
    return 2;
  }
  app::Simulation simulation = app::simulate(*options);
  if (std::optional<std::string> write_error = app::write_outputs(*options, simulation)) {
    std::fprintf(stderr, "greeting-sim: %s\n", write_error->c_str());
    return 2;
  }
  std::puts(app::summary(simulation).dump().c_str());
  return simulation.timed_out ? 3 : 0;
}

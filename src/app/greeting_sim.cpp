// greeting-sim: runs the greeting, or single operations of it, on the simulated machine and
// writes what a person would have seen and heard.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "app/command_line_text.h"
#include "app/sim_options.h"
#include "app/sim_outputs.h"
#include "app/simulation.h"

namespace {

// Standard output flushed and closed, both checked: what was printed is written, or errno says
// why not.
bool standard_output_written() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) return false;
  return std::fclose(stdout) == 0;
}

int simulate_and_write(const app::SimOptions& options) {
  app::Simulation simulation = app::simulate(options);
  if (std::optional<std::string> write_error = app::write_outputs(options, simulation)) {
    std::fprintf(stderr, "greeting-sim: %s\n", app::printable_line(*write_error).c_str());
    return 2;
  }
  std::fputs((app::summary_line(simulation) + "\n").c_str(), stdout);
  if (!standard_output_written()) {
    std::fprintf(stderr, "greeting-sim: cannot write standard output: %s\n", std::strerror(errno));
    return 2;
  }
  return simulation.timed_out ? 3 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  bool exit_now = false;
  std::optional<app::SimOptions> options = app::parse_sim_options(argc, argv, error, exit_now);
  // The help and the version fail as greeting's do when they cannot be written.
  if (exit_now) return standard_output_written() ? 0 : 1;
  if (!options) {
    std::fprintf(stderr, "greeting-sim: %s\n", app::printable_line(error).c_str());
    return 2;
  }
  // A failure beneath the program's own, a broken rule among them, as the greeting reports it:
  // its short text and exit code 255, with no summary.
  try {
    return simulate_and_write(*options);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "greeting-sim: %s\n", app::printable_line(failure.what()).c_str());
    return 255;
  }
}

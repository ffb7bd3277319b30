// greeting-sim's OPs, any list of them, one a line, on a fresh simulated machine whose settings
// the input's first byte chooses. An OP that greeting-sim accepts must run to its end, a failure
// or the time limit, and the summary and the last screen must be written out.
#include <cstdint>
#include <string>
#include <vector>

#include "../fuzz_support.h"
#include "app/sim_ops.h"
#include "app/simulation.h"
#include "machines/sim/key_script.h"
#include "machines/sim/record_formats.h"

namespace {

// More OPs than this run no new part of the program, only longer.
constexpr std::size_t most_ops = 24;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t settings = data[0];
  app::SimOptions options;
  options.whole_run = false;
  std::string op;
  auto take_op = [&] {
    if (options.ops.size() < most_ops && !app::check_op(op)) options.ops.push_back(op);
    op.clear();
  };
  for (std::size_t index = 1; index < size; ++index) {
    if (data[index] == '\n') {
      take_op();
    } else {
      op.push_back(static_cast<char>(data[index]));
    }
  }
  take_op();

  machines::sim::SimConfig& config = options.config;
  static constexpr platform::DisplayClass displays[] = {
      platform::DisplayClass::vga, platform::DisplayClass::ega, platform::DisplayClass::mcga,
      platform::DisplayClass::cga, platform::DisplayClass::mono};
  config.display = displays[(settings & 7) % 5];
  config.text_mode.width = (settings & 8) ? 40 : 80;
  if (settings & 16) config.stdin_text = "12-20-2026\n10:00\n";
  config.stdout_redirected = (settings & 32) != 0;
  // The built-in command processor, or a program that the simulator answers for without
  // running it.
  if (settings & 64) config.environment = {"COMSPEC=/bin/true"};
  // Keys at one second answer a failure's key wait and end pauses; Ctrl+Break among them ends
  // the run at its next check point.
  config.keys.push_back(
      {1.0, *machines::sim::parse_key_script((settings & 128) ? "x{break}" : "x{enter}")});
  config.max_seconds = 120;

  const app::Simulation simulation = app::simulate(options);
  fuzz::check(simulation.results.size() <= options.ops.size(), "one result for each OP run");
  fuzz::check(!app::summary_line(simulation).empty(), "the summary is written");
  fuzz::check(!machines::sim::frame_text(simulation.screen).empty(), "the screen is written");
  return 0;
}

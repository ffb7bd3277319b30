// One run's worth of services on one machine. The greeting routines take a System&; a test builds
// one on a simulated machine, runs it and looks at what the machine recorded.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "greeting/command_shell.h"
#include "greeting/failures.h"
#include "host/clock.h"
#include "host/random.h"
#include "host/run_end.h"
#include "host/variables.h"
#include "music/music.h"
#include "platform/machine.h"
#include "screen/screen.h"

namespace greeting {

// The colour numbers the greeting's screens are set in.
namespace colour = screen::colour;

// How a run came out.
struct RunOutcome {
  bool ended = false;  // false: the body returned without ending the run
  host::RunEnd end;
  int exit_code = 0;
};

class System {
 public:
  // A `play_watcher`, when given, is told what every call of play queued.
  explicit System(platform::Machine& machine, music::PlayWatcher* play_watcher = nullptr);

  // The start steps, then `body`; a RunEnd thrown anywhere below is caught here, once, and the end
  // steps follow. A body that returns leaves the run where it stands.
  RunOutcome run(const std::function<void()>& body);

  platform::Machine& machine;
  host::Variables variables;
  screen::Screen screen;
  music::Music music;
  host::Clock clock;
  host::RandomSource random;
  CommandShell shell;
  Failures failures;
};

}  // namespace greeting

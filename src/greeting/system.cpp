/*
 * Builds the services of one run and puts a single catch around its steps, turning a thrown RunEnd
 * into an outcome.
 */
#include "greeting/system.h"

namespace greeting {

System::System(platform::Machine& machine, music::PlayWatcher* play_watcher)
    : machine(machine),
      screen(machine, variables),
      music(machine, variables, play_watcher),
      clock(machine),
      shell(machine, screen, music),
      failures(machine, screen, music) {}

RunOutcome System::run(const std::function<void()>& body) {
  RunOutcome outcome;
  try {
    // Inside the try because a failed acquisition itself raises out of memory.
    music.acquire_queue_area();
    music.reset_music();
    body();
    machine.present_pending();
  } catch (const host::RunEnd& end) {
    outcome.ended = true;
    outcome.end = end;
    outcome.exit_code = failures.finish(end);
  }
  return outcome;
}

}  // namespace greeting

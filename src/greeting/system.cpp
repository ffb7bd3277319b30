/*
 * Ties one run's services to a shared machine and, for the screen and music, one variable store,
 * then turns a RunEnd thrown during the run into an outcome with its exit code.
 */
#include "greeting/system.h"

namespace greeting {

System::System(platform::Machine& the_machine, music::PlayWatcher* play_watcher)
    : machine(the_machine),
      screen(the_machine, variables),
      music(the_machine, variables, play_watcher),
      clock(the_machine),
      shell(the_machine, screen, music),
      failures(the_machine, screen, music) {}

RunOutcome System::run(const std::function<void()>& body) {
  RunOutcome outcome;
  try {
    music.acquire_queue_area();
    music.reset_music();
    body();
    // Reached only when the body returns; a thrown RunEnd skips it.
    machine.present_pending();
  } catch (const host::RunEnd& end) {
    outcome.ended = true;
    outcome.end = end;
    outcome.exit_code = failures.finish(end);
  }
  return outcome;
}

}  // namespace greeting

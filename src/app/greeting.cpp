// greeting: the program itself, on the real machine.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "app/greeting_options.h"
#include "greeting/main_sequence.h"
#include "greeting/one_carol.h"
#include "greeting/system.h"
#include "machines/real/coordinator/real_machine.h"
#include "machines/real/posix/posix_clock.h"
#include "machines/real/posix/standard_handles.h"

namespace {

// A failure of the lowest layer, beneath the program's own failures: a short text of its own and
// exit code 255, without the key wait. The machine has been put back by the time this runs.
int lowest_layer_failure(const char* text) {
  static constexpr char prefix[] = "greeting: ";
  ssize_t ignored = ::write(STDERR_FILENO, prefix, sizeof prefix - 1);
  ignored = ::write(STDERR_FILENO, text, std::strlen(text));
  ignored = ::write(STDERR_FILENO, "\n", 1);
  (void)ignored;
  return 255;
}

int run(const app::GreetingOptions& options) {
  // Closing the window ends the run at once, as a normal end does: the sound fades, the window
  // closes, a terminal is put back, and the process ends with code 0.
  machines::real::coordinator::RealMachine* running = nullptr;
  std::unique_ptr<machines::real::coordinator::RealMachine> machine =
      machines::real::coordinator::make_real_machine(
          app::with_command_line(machines::real::coordinator::settings_from_environment(
                                     machines::real::posix::process_environment()),
                                 options),
          [&running] {
            running->finish();
            std::exit(0);
          });
  running = machine.get();
  // A day or a time asked for moves the program's own clock, as DATE and TIME do.
  if (options.clock_at_start) machine->set_local_time(*options.clock_at_start);
  greeting::System system(*machine);
  greeting::RunOutcome outcome = system.run([&] {
    if (options.carol) greeting::play_one_carol(system, *options.carol);
    greeting::run_greeting(system);
  });
  machine->finish();
  return outcome.exit_code;
}

}  // namespace

int main(int argc, char** argv) {
  // First of all, before anything opens a descriptor that could land on a closed one.
  if (!machines::real::posix::open_closed_standard_handles()) {
    return lowest_layer_failure("a closed standard handle cannot be opened on /dev/null");
  }
  try {
    const platform::LocalTime now = machines::real::posix::local_time_of(
        machines::real::posix::system_clock_sources().local_nanoseconds());
    const app::CommandLine command_line = app::read_command_line(argc, argv, now);
    if (!command_line.error.empty()) {
      std::fprintf(stderr, "greeting: %s\n", command_line.error.c_str());
      return 2;
    }
    if (!command_line.options) {
      std::fputs(command_line.answer.c_str(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    return run(*command_line.options);
  } catch (const std::bad_alloc&) {
    return lowest_layer_failure("out of memory");
  } catch (const std::exception& error) {
    return lowest_layer_failure(error.what());
  } catch (...) {
    return lowest_layer_failure("unexpected failure");
  }
}

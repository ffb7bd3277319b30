// The real machine on the terminal it is started on, for the tests of a terminal whose type says
// it cannot be drawn on. Started as a session leader on a pseudo-terminal, it makes the terminal
// its own, builds the machine from its environment as the program does, shows a screen, prints
// its argument through the machine and ends: with 0 when standard output was no console to the
// machine, with 1 when it was.
#include <sys/ioctl.h>
#include <unistd.h>

#include <memory>

#include "machines/real/audio/timer_tick_source.h"
#include "machines/real/coordinator/real_machine.h"
#include "machines/real/posix/environment.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  if (ioctl(STDIN_FILENO, TIOCSCTTY, 0) != 0) return 3;
  machines::real::coordinator::RealMachineOptions options;
  options.tick_source = std::make_unique<machines::real::audio::TimerTickSource>();
  options.settings = machines::real::coordinator::settings_from_environment(
      machines::real::posix::process_environment());
  machines::real::coordinator::RealMachine machine(std::move(options));
  platform::TextFrame frame;
  frame.cells.assign(platform::TextFrame::rows * 80, platform::TextCell{'x', 0x1F});
  machine.present(frame);
  const bool console = machine.stdout_is_console();
  machine.write_stdout(argv[1]);
  machine.finish();
  return console ? 1 : 0;
}

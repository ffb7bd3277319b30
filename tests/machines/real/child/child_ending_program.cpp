// A program that starts a child which refuses to end, and ends itself while the child runs, for
// the tests that nothing the program started outlives it:
//
//   child_ending_program HOW FILE
//
// runs the machine's run_program with the test child's "stubborn FILE" and, once FILE names the
// child and its own child, ends as HOW says: "signalled" waits to be ended from outside,
// "aborted" aborts, "exited" calls exit(3); both from a thread of its own, as a fault or a
// library's exit would come while the program's thread waits for the child.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "machines/real/coordinator/real_machine.h"
#include "machines/real/posix/signals.h"
#include "no_ticks.h"
#include "pty_test_console.h"

namespace {

bool named(const std::string& file) {
  std::ifstream in(file);
  std::string text;
  return std::getline(in, text) && text.find(' ') != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string how = argv[1];
  const std::string file = argv[2];
  machines::real::coordinator::RealMachineOptions options;
  options.tick_source = std::make_unique<machines::real::child::testing::NoTicks>();
  options.settings.display = machines::real::coordinator::DisplayChoice::none;
  options.keys = machines::real::coordinator::KeyInput::none;
  machines::real::coordinator::RealMachine machine(std::move(options));

  // The thread leaves the signals to the program's own thread, as every helper thread of the
  // program does.
  std::thread ender;
  {
    const machines::real::posix::ThreadSignalMask helpers_leave_signals_alone;
    ender = std::thread([&] {
      while (!named(file)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      // The child may name itself before the program's thread, just back from starting it, has
      // it watched: a moment later it has.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (how == "aborted") std::abort();
      if (how == "exited") std::exit(3);
    });
  }
  ender.detach();
  machines::real::child::GridConsole console;
  machine.run_program(PTY_TEST_CHILD, "/C stubborn " + file, console);
  // The child ends only as the program's end ends it: the end goes on from here, on the other
  // thread or in the handler, and decides how the program ends.
  for (;;) pause();
}

// The real machine's run_program: the child's output reaches the console through the runner and
// is shown as it comes, and the keyboard belongs to the program again afterwards.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "machines/real/coordinator/real_machine.h"
#include "no_ticks.h"
#include "process_checks.h"
#include "pty_test_console.h"

// Three of the tests run the test child inside this process, on a machine with no display, key
// input or ticks, and look at the console or the keyboard once run_program has returned. The last
// one has to watch a whole program end, so it spawns a separate program that builds its own
// machine, learns the process numbers from a file and checks from outside that none of those
// processes is left.
extern char** environ;

namespace machines::real::child {
namespace {

// With key input set to none, the keys a test sees are those it presses itself through keyboard().
std::unique_ptr<coordinator::RealMachine> quiet_machine() {
  coordinator::RealMachineOptions options;
  options.tick_source = std::make_unique<testing::NoTicks>();
  options.settings.display = coordinator::DisplayChoice::none;
  options.keys = coordinator::KeyInput::none;
  return std::make_unique<coordinator::RealMachine>(std::move(options));
}

// Error output goes to the screen whatever standard output is, so these children complain.
TEST(ProgramRunnerOnTheMachine, TheChildsOutputIsShownThroughTheFrameSource) {
  std::unique_ptr<coordinator::RealMachine> machine = quiet_machine();
  GridConsole console(80, 0x4F);
  machine->attach_frame_source(&console);
  console.row = 12;
  ASSERT_EQ(machine->run_program(PTY_TEST_CHILD, "/C complain 06-01-1985", console),
            platform::ProgramStart::started);
  EXPECT_EQ(console.row_text(12), "06-01-1985");
  EXPECT_EQ(console.cell(12, 1).attribute, 0x4F);
  EXPECT_GT(console.frames_taken, 0);
  EXPECT_FALSE(console.frame_changed());
  // The console is declared after the machine and so is destroyed first; detaching it keeps the
  // machine from holding a pointer to a dead frame source.
  machine->attach_frame_source(nullptr);
}

TEST(ProgramRunnerOnTheMachine, AMissingProgramIsNotStartable) {
  std::unique_ptr<coordinator::RealMachine> machine = quiet_machine();
  GridConsole console;
  EXPECT_EQ(machine->run_program("/nonexistent/COMMAND", "/C DATE", console),
            platform::ProgramStart::not_startable);
}

TEST(ProgramRunnerOnTheMachine, KeysWakeTheProgramAgainAfterTheChild) {
  std::unique_ptr<coordinator::RealMachine> machine = quiet_machine();
  GridConsole console;
  ASSERT_EQ(machine->run_program(PTY_TEST_CHILD, "/C complain x", console),
            platform::ProgramStart::started);
  machine->keyboard().press('a');
  // The key is pressed before the wait begins, so the wait must notice one already there. The
  // deadline, one second of cycles ahead, bounds the wait if it does not.
  EXPECT_EQ(machine->wait(machine->cycles() + platform::cycles_per_second),
            platform::WaitEnd::key_press);
}

TEST(ProgramRunnerOnTheMachine, NothingTheChildStartedOutlivesTheProgramHoweverItEnds) {
  struct Case {
    const char* how;
    int signal_number;  // sent to the program from outside, when not 0
    int ended_by;       // the program's end: the signal it ended by, or else its exit code
    bool signalled;
  };
  const Case cases[] = {
      {"signalled", SIGTERM, SIGTERM, true},
      {"signalled", SIGHUP, SIGHUP, true},
      {"signalled", SIGPWR, SIGPWR, true},
      {"aborted", 0, SIGABRT, true},
      {"exited", 0, 3, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.how) + " " + std::to_string(test.signal_number));
    char file[] = "/tmp/greeting-stubborn-XXXXXX";
    const int fd = mkstemp(file);
    ASSERT_GE(fd, 0);
    close(fd);
    // mkstemp has replaced the X's in the array by now, so the program is handed the name of the
    // file that exists.
    char* argv[] = {const_cast<char*>(CHILD_ENDING_PROGRAM), const_cast<char*>(test.how), file,
                    nullptr};
    pid_t program = 0;
    ASSERT_EQ(posix_spawn(&program, CHILD_ENDING_PROGRAM, nullptr, nullptr, argv, environ), 0);
    pid_t child = 0;
    pid_t descendant = 0;
    // The file is empty until the child writes both numbers, and a failed read leaves descendant
    // at 0, so it is opened afresh every 10 ms, for about five seconds at most.
    for (int look = 0; look < 500 && descendant == 0; ++look) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::ifstream(file) >> child >> descendant;
    }
    ASSERT_GT(descendant, 0) << "the child did not start";
    if (test.signal_number != 0) kill(program, test.signal_number);
    int status = 0;
    ASSERT_EQ(waitpid(program, &status, 0), program);
    if (test.signalled) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == test.ended_by) << status;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == test.ended_by) << status;
    }
    // These two are not this process's own children, so waitpid cannot collect them; their state
    // is polled instead, and a zombie counts as ended.
    EXPECT_TRUE(testing::ends_within(child, std::chrono::milliseconds(500)));
    EXPECT_TRUE(testing::ends_within(descendant, std::chrono::milliseconds(500)));
    // If an expectation above failed, this keeps the stubborn processes from outliving the test.
    kill(child, SIGKILL);
    kill(descendant, SIGKILL);
    unlink(file);
  }
}

}  // namespace
}  // namespace machines::real::child

// The real machine's run_program: the child's output reaches the console through the runner and
// is shown as it comes, and the keyboard belongs to the program again afterwards.
#include <gtest/gtest.h>

#include "machines/real/coordinator/real_machine.h"
#include "pty_test_console.h"

namespace machines::real::child {
namespace {

class NoTicks : public audio::TickSource {
 public:
  void start(platform::TickHandler, std::function<void()>) override {}
  void stop() override {}
  void hold() override {}
  void release() override {}
  void sound(platform::ToneKind, std::uint16_t, std::uint16_t) override {}
  void speaker(platform::SpeakerEvent) override {}
  void shut_down() override {}
};

std::unique_ptr<coordinator::RealMachine> quiet_machine() {
  coordinator::RealMachineOptions options;
  options.tick_source = std::make_unique<NoTicks>();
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
  EXPECT_EQ(machine->wait(machine->cycles() + platform::cycles_per_second),
            platform::WaitEnd::key_press);
}

}  // namespace
}  // namespace machines::real::child

/*
 * Runs whole real machines with an SDL window on the offscreen driver and checks what ends their
 * wait: a key or break from the window, a tick from another thread, or the deadline. Input is
 * pushed into SDL's event queue and ticks are fired by hand, so the test chooses when each
 * arrives. The later tests redirect the standard streams and check that the window serves as the
 * console, or that a window that can't be had costs one line on standard error.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "../redirected_handle.h"
#include "greeting/system.h"
#include "machines/real/coordinator/real_machine.h"
#include "window_test_support.h"

namespace machines::real::window {
namespace {

using namespace std::chrono_literals;
using testing::RedirectedHandle;

// A tick source whose ticks the test fires by hand, from any thread.
class HandTicks : public audio::TickSource {
 public:
  void start(platform::TickHandler handler, std::function<void()> wake) override {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
    wake_ = std::move(wake);
  }
  void stop() override {
    std::lock_guard lock(mutex_);
    // Clearing the handler is enough to silence fire(), which tests it before it touches wake_.
    handler_ = nullptr;
  }
  void hold() override {}
  void release() override {}
  void sound(platform::ToneKind, std::uint16_t, std::uint16_t) override {}
  void speaker(platform::SpeakerEvent) override {}
  void shut_down() override {}

  void fire() {
    // Held while the handler runs, so stop() can't return in the middle of a tick. The mutex isn't
    // recursive: a handler must not call start(), stop() or fire() itself.
    std::lock_guard lock(mutex_);
    // The handler's true asks for the waiter to be woken; on false the tick passes without
    // disturbing the wait.
    if (handler_ && handler_()) wake_();
  }

 private:
  std::mutex mutex_;
  platform::TickHandler handler_;
  std::function<void()> wake_;
};

class WindowMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before the machine is built, since it also sets the environment variable and the
    // render hint that SDL reads when it starts.
    const WindowSettings offscreen = use_offscreen_video();
    auto ticks = std::make_unique<HandTicks>();
    // Kept for firing ticks after ownership moves into the options; it is good only while the
    // machine holds the source.
    ticks_ = ticks.get();
    coordinator::RealMachineOptions options;
    options.tick_source = std::move(ticks);
    options.settings.display = coordinator::DisplayChoice::window;
    options.settings.window = offscreen;
    options.on_close = [this] { ++closes_; };
    machine_ = std::make_unique<coordinator::RealMachine>(std::move(options));
    ASSERT_TRUE(machine_->has_window_display()) << SDL_GetError();
  }

  HandTicks* ticks_ = nullptr;
  std::atomic<int> closes_ = 0;
  // Declared last and so destroyed first: closes_, which the close callback counts in, outlives
  // the machine.
  std::unique_ptr<coordinator::RealMachine> machine_;
};

TEST_F(WindowMachineTest, KeyTypedIntoTheWindowEndsTheWait) {
  EXPECT_FALSE(machine_->has_terminal_display());
  std::thread typist([] {
    std::this_thread::sleep_for(5ms);
    push_key(SDLK_x);
    push_text("x");
  });
  EXPECT_EQ(machine_->wait(platform::no_deadline), platform::WaitEnd::key_press);
  typist.join();
  EXPECT_EQ(machine_->keyboard().read_key(), 'x');
  // The press ended one wait; the next runs to its deadline.
  EXPECT_EQ(machine_->wait(machine_->cycles() + platform::cycles_per_second / 500),
            platform::WaitEnd::deadline);
}

TEST_F(WindowMachineTest, BreakFromTheWindowEndsTheWaitAndLeavesItsMark) {
  push_key(SDLK_c, KMOD_LCTRL);
  // A break ends the wait as a key press does, but leaves a pending mark and no character to read.
  EXPECT_EQ(machine_->wait(platform::no_deadline), platform::WaitEnd::key_press);
  EXPECT_TRUE(machine_->keyboard().break_pending());
  EXPECT_FALSE(machine_->keyboard().has_key());
}

TEST_F(WindowMachineTest, TickOnAnotherThreadEndsTheWindowsSleep) {
  std::atomic<int> ticks = 0;
  // True only on the second tick: the first fire makes the count 1 and wakes nobody, the second
  // makes it 2 and ends the wait.
  machine_->start_ticks([&] { return ++ticks == 2; });
  ticks_->fire();  // does not ask for the waiter
  std::thread ticker([this] {
    std::this_thread::sleep_for(5ms);
    ticks_->fire();
  });
  EXPECT_EQ(machine_->wait(platform::no_deadline), platform::WaitEnd::tick);
  ticker.join();
  EXPECT_EQ(ticks, 2);
  // The handler refers to the local counter, so it must be gone before the test returns, while the
  // machine lives on in the fixture.
  machine_->stop_ticks();
}

TEST_F(WindowMachineTest, WaitEndsAtItsDeadlineWithTheWindowOpen) {
  const platform::Cycles deadline = machine_->cycles() + platform::cycles_per_second / 200;
  EXPECT_EQ(machine_->wait(deadline), platform::WaitEnd::deadline);
  EXPECT_GE(machine_->cycles(), deadline);
  EXPECT_EQ(closes_, 0);
}

TEST_F(WindowMachineTest, ClosingTheWindowCallsBackFromTheWait) {
  push_window_event(SDL_WINDOWEVENT_CLOSE);
  // The call back is meant to end the process; this one returns, and the run goes on unseen.
  EXPECT_EQ(machine_->wait(machine_->cycles() + platform::cycles_per_second / 100),
            platform::WaitEnd::deadline);
  EXPECT_EQ(closes_, 1);
  // A second wait shows that the close is reported once and not again on each wait.
  EXPECT_EQ(machine_->wait(machine_->cycles() + platform::cycles_per_second / 500),
            platform::WaitEnd::deadline);
  EXPECT_EQ(closes_, 1);
  // With the window gone, a press put straight into the keyboard buffer still ends a wait, even
  // though it came before the wait began.
  machine_->keyboard().press('y');
  EXPECT_EQ(machine_->wait(platform::no_deadline), platform::WaitEnd::key_press);
}

std::unique_ptr<coordinator::RealMachine> machine_with_window(const WindowSettings& window) {
  coordinator::RealMachineOptions options;
  options.tick_source = std::make_unique<HandTicks>();
  options.settings.display = coordinator::DisplayChoice::window;
  options.settings.window = window;
  return std::make_unique<coordinator::RealMachine>(std::move(options));
}

TEST(WindowConsole, TheWindowIsTheConsoleWhateverStandardOutputLeadsTo) {
  RedirectedHandle session_log(STDOUT_FILENO, "session_log");
  RedirectedHandle answers(STDIN_FILENO, "answers");
  std::unique_ptr<coordinator::RealMachine> machine = machine_with_window(use_offscreen_video());
  ASSERT_TRUE(machine->has_window_display());
  // The printed text is the window's to draw; a redirected standard input keeps its answers.
  EXPECT_TRUE(machine->stdout_is_console());
  EXPECT_FALSE(machine->stdin_is_console());

  greeting::System system(*machine);
  system.run([&] { system.screen.print_text("  Only 5 days left until Christmas!!", true); });
  const platform::Frame frame = system.screen.take_frame();
  const platform::TextFrame& text = std::get<platform::TextFrame>(frame);
  std::string first_row;
  // Rows and columns count from 1. The text is 36 characters long, so the 40 columns read end in
  // four blanks.
  for (int column = 1; column <= 40; ++column) first_row += char(text.cell(1, column).character);
  EXPECT_EQ(first_row, "  Only 5 days left until Christmas!!    ");
  // Finished before the stream is restored, so anything written to standard output at the end
  // would show in the log too.
  machine->finish();
  session_log.restore();
  EXPECT_EQ(session_log.contents(), "");
}

TEST(WindowConsole, WithoutADesktopNoWindowIsTriedAndOneLineSaysWhy) {
  // Other tests in this process set the variable through use_offscreen_video().
  unsetenv("SDL_VIDEODRIVER");
  RedirectedHandle standard_error(STDERR_FILENO, "no_window_stderr");
  std::unique_ptr<coordinator::RealMachine> machine = machine_with_window(WindowSettings{});
  standard_error.restore();
  EXPECT_FALSE(machine->has_window_display());
  // SDL's video never started, so nothing of its own was said either.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  EXPECT_EQ(standard_error.contents(),
            "greeting: no window: no desktop to open a window on (DISPLAY and WAYLAND_DISPLAY are "
            "not set)\n");
}

TEST(WindowConsole, ADesktopThatDoesNotAnswerIsNoWindow) {
  unsetenv("SDL_VIDEODRIVER");
  WindowSettings unreachable;
  // Set by hand, as the settings here are not read from the environment; DISPLAY below only gives
  // SDL a display to try.
  unreachable.x11_desktop = true;
  setenv("DISPLAY", ":4242", 1);
  RedirectedHandle standard_error(STDERR_FILENO, "unreachable_stderr");
  std::unique_ptr<coordinator::RealMachine> machine = machine_with_window(unreachable);
  standard_error.restore();
  unsetenv("DISPLAY");
  EXPECT_FALSE(machine->has_window_display());
  const std::string said = standard_error.contents();
  EXPECT_TRUE(said.starts_with("greeting: no window: the desktop did not answer")) << said;
  // A single newline means that the whole explanation stays on one line.
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

}  // namespace
}  // namespace machines::real::window

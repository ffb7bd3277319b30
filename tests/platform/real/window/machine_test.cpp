/*
 * Runs the real machine with its window display on offscreen video and checks what ends a wait: a
 * key or Break pushed as a window event, a tick fired on another thread, or the deadline. Closing
 * the window calls back but does not end the wait. The fixture gives the machine a tick source
 * that ticks only when a test fires it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/real/real_machine.h"
#include "window_test_support.h"

namespace platform::real {
namespace {

using namespace std::chrono_literals;

// A tick source whose ticks the test fires by hand, from any thread.
class HandTicks : public TickSource {
 public:
  void start(TickHandler handler, std::function<void()> wake) override {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
    wake_ = std::move(wake);
  }
  // Clearing the handler is enough, since fire tests it before it touches wake_.
  void stop() override {
    std::lock_guard lock(mutex_);
    handler_ = nullptr;
  }
  void hold() override {}
  void release() override {}
  void sound(std::uint8_t, std::uint16_t, std::uint16_t) override {}
  void speaker(SpeakerEvent) override {}
  void shut_down() override {}

  // The handler runs under the lock, so once stop has returned no tick is still running. For the
  // same reason a handler must not call start or stop: the mutex is not recursive.
  void fire() {
    std::lock_guard lock(mutex_);
    if (handler_ && handler_()) wake_();
  }

 private:
  std::mutex mutex_;
  TickHandler handler_;
  std::function<void()> wake_;
};

class WindowMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    use_offscreen_video();
    auto ticks = std::make_unique<HandTicks>();
    // Taken before the move below, which leaves the local pointer empty.
    ticks_ = ticks.get();
    RealMachineOptions options;
    options.tick_source = std::move(ticks);
    options.settings.display = DisplayChoice::window;
    options.on_close = [this] { ++closes_; };
    machine_ = std::make_unique<RealMachine>(std::move(options));
    ASSERT_TRUE(machine_->has_window_display()) << SDL_GetError();
  }

  HandTicks* ticks_ = nullptr;
  // Declared before machine_ and so destroyed after it: the close callback has a counter for as
  // long as the machine lives.
  std::atomic<int> closes_ = 0;
  std::unique_ptr<RealMachine> machine_;
};

TEST_F(WindowMachineTest, KeyTypedIntoTheWindowEndsTheWait) {
  EXPECT_FALSE(machine_->has_terminal_display());
  std::thread typist([] {
    std::this_thread::sleep_for(5ms);
    push_key(SDLK_x);
    push_text("x");
  });
  EXPECT_EQ(machine_->wait(no_deadline), WaitEnd::key_press);
  typist.join();
  EXPECT_EQ(machine_->keyboard().read_key(), 'x');
  // The press ended one wait; the next runs to its deadline.
  EXPECT_EQ(machine_->wait(machine_->cycles() + cycles_per_second / 500), WaitEnd::deadline);
}

TEST_F(WindowMachineTest, BreakFromTheWindowEndsTheWaitAndLeavesItsMark) {
  push_key(SDLK_c, KMOD_LCTRL);
  EXPECT_EQ(machine_->wait(no_deadline), WaitEnd::key_press);
  EXPECT_TRUE(machine_->keyboard().break_pending());
  // Break ends the wait as a key press does, but puts no key in the buffer to read.
  EXPECT_FALSE(machine_->keyboard().has_key());
}

TEST_F(WindowMachineTest, TickOnAnotherThreadEndsTheWindowsSleep) {
  std::atomic<int> ticks = 0;
  // The first tick makes the count 1 and returns false, so nobody is woken; the second makes it 2
  // and wakes the waiter.
  machine_->start_ticks([&] { return ++ticks == 2; });
  ticks_->fire();  // does not ask for the waiter
  std::thread ticker([this] {
    std::this_thread::sleep_for(5ms);
    ticks_->fire();
  });
  EXPECT_EQ(machine_->wait(no_deadline), WaitEnd::tick);
  ticker.join();
  EXPECT_EQ(ticks, 2);
  machine_->stop_ticks();
}

TEST_F(WindowMachineTest, WaitEndsAtItsDeadlineWithTheWindowOpen) {
  const Cycles deadline = machine_->cycles() + cycles_per_second / 200;
  EXPECT_EQ(machine_->wait(deadline), WaitEnd::deadline);
  EXPECT_GE(machine_->cycles(), deadline);
  EXPECT_EQ(closes_, 0);
}

TEST_F(WindowMachineTest, ClosingTheWindowCallsBackFromTheWait) {
  push_window_event(SDL_WINDOWEVENT_CLOSE);
  // The call back is meant to end the process; this one returns, and the run goes on unseen.
  EXPECT_EQ(machine_->wait(machine_->cycles() + cycles_per_second / 100), WaitEnd::deadline);
  EXPECT_EQ(closes_, 1);
  // A second wait shows that one close event is reported once.
  EXPECT_EQ(machine_->wait(machine_->cycles() + cycles_per_second / 500), WaitEnd::deadline);
  EXPECT_EQ(closes_, 1);
  machine_->keyboard().press('y');
  EXPECT_EQ(machine_->wait(no_deadline), WaitEnd::key_press);
}

}  // namespace
}  // namespace platform::real

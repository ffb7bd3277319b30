#include "machines/real/audio/timer_tick_source.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "devices/sound/tick_times.h"
#include "thread_faults.h"

namespace machines::real::audio {
namespace {

using namespace std::chrono_literals;

// Long enough that a missing wake-up shows as a failure rather than a hung test; ticks come
// every 1.7 ms, so a passing test never waits near it.
constexpr auto patience = 10s;
// A pause that spans many ticks, to give a tick that should not come the chance to.
constexpr auto many_ticks = 30ms;

// Counts wake-ups from the tick thread and lets the test wait for them. It outlives the tick
// source that wakes it: each test makes it first.
class Waker {
 public:
  void wake() {
    {
      std::lock_guard lock(mutex_);
      ++wakes_;
    }
    changed_.notify_all();
  }
  bool wait_for(int wakes) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, patience, [&] { return wakes_ >= wakes; });
  }
  int wakes() {
    std::lock_guard lock(mutex_);
    return wakes_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int wakes_ = 0;
};

TEST(TimerTickSource, HandlerStopsTheTicksFromInside) {
  Waker waker;
  TimerTickSource source;
  std::atomic<int> ticks = 0;
  source.start(
      [&] {
        // As the player does: it holds the tick off and stops it on the tick the queue runs dry.
        source.hold();
        const bool last = ++ticks == 25;
        if (last) source.stop();
        source.release();
        return last;
      },
      [&] { waker.wake(); });
  ASSERT_TRUE(waker.wait_for(1));
  std::this_thread::sleep_for(many_ticks);
  EXPECT_EQ(ticks.load(), 25);
  EXPECT_EQ(waker.wakes(), 1);
}

TEST(TimerTickSource, WakesOnlyWhenTheHandlerAsks) {
  Waker waker;
  TimerTickSource source;
  std::atomic<int> ticks = 0;
  source.start([&] { return ++ticks % 10 == 0; }, [&] { waker.wake(); });
  ASSERT_TRUE(waker.wait_for(3));
  source.stop();
  const int counted = ticks.load();
  EXPECT_GE(counted, 30);
  EXPECT_EQ(waker.wakes(), counted / 10);
}

TEST(TimerTickSource, HeldTickDoesNotRun) {
  Waker waker;
  TimerTickSource source;
  std::atomic<int> ticks = 0;
  source.start([&] { return ++ticks >= 5; }, [&] { waker.wake(); });
  ASSERT_TRUE(waker.wait_for(1));
  source.hold();
  const int before = ticks.load();
  std::this_thread::sleep_for(many_ticks);
  EXPECT_EQ(ticks.load(), before);
  source.release();
  ASSERT_TRUE(waker.wait_for(waker.wakes() + 1));
  EXPECT_GT(ticks.load(), before);
}

TEST(TimerTickSource, StopUnderHoldEndsTheTicksAndStartBeginsThemAfresh) {
  Waker waker;
  TimerTickSource source;
  std::atomic<int> first_ticks = 0;
  std::atomic<int> second_ticks = 0;
  source.hold();
  source.start([&] { return ++first_ticks >= 3; }, [&] { waker.wake(); });
  source.release();
  ASSERT_TRUE(waker.wait_for(1));

  source.hold();
  source.stop();
  source.release();
  const int stopped_at = first_ticks.load();
  std::this_thread::sleep_for(many_ticks);
  EXPECT_EQ(first_ticks.load(), stopped_at);

  source.start([&] { return ++second_ticks == 3; }, [&] { waker.wake(); });
  ASSERT_TRUE(waker.wait_for(waker.wakes() + 1));
  source.stop();
  EXPECT_EQ(first_ticks.load(), stopped_at);
  EXPECT_GE(second_ticks.load(), 3);
}

TEST(TimerTickSource, EndsCleanlyWhileTicking) {
  Waker waker;
  std::atomic<int> ticks = 0;
  {
    TimerTickSource source;
    source.start([&] { return ++ticks == 2; }, [&] { waker.wake(); });
    ASSERT_TRUE(waker.wait_for(1));
  }
  const int after = ticks.load();
  std::this_thread::sleep_for(many_ticks);
  EXPECT_EQ(ticks.load(), after);
}

TEST(TimerTickSource, TickThreadLeavesSignalsToTheProgram) {
  Waker waker;
  TimerTickSource source;
  std::atomic<bool> blocked = false;
  source.start(
      [&] {
        sigset_t mask{};
        ::pthread_sigmask(SIG_BLOCK, nullptr, &mask);
        blocked = ::sigismember(&mask, SIGINT) == 1 && ::sigismember(&mask, SIGWINCH) == 1 &&
                  ::sigismember(&mask, SIGTSTP) == 1;
        source.stop();
        return true;
      },
      [&] { waker.wake(); });
  ASSERT_TRUE(waker.wait_for(1));
  EXPECT_TRUE(blocked.load());
}

TEST(TimerTickSource, AFaultOnTheTickThreadReachesTheFaultHandler) {
  Waker waker;
  TimerTickSource source;
  std::atomic<bool> reach = false;
  source.start(
      [&] {
        reach = testing::faults_reach_the_handler();
        source.stop();
        return true;
      },
      [&] { waker.wake(); });
  ASSERT_TRUE(waker.wait_for(1));
  EXPECT_TRUE(reach.load());
}

// The ticks a handler answers are quiet run late, one after another, just before the tick after
// them: no tick is lost or run twice, and none runs before its time.
TEST(TimerTickSource, QuietTicksRunTogetherJustBeforeTheTickAfterThem) {
  Waker waker;
  TimerTickSource source;
  std::vector<std::chrono::steady_clock::time_point> calls;
  const auto started = std::chrono::steady_clock::now();
  source.start(
      [&]() -> platform::TickAnswer {
        calls.push_back(std::chrono::steady_clock::now());
        if (calls.size() == 1) return {false, 200};
        if (calls.size() < 202) return false;
        source.stop();
        return true;
      },
      [&] { waker.wake(); });
  ASSERT_TRUE(waker.wait_for(1));
  std::this_thread::sleep_for(many_ticks);
  ASSERT_EQ(calls.size(), 202U);
  // Tick 2, the first quiet one, waited for the deadline of tick 202, which the start preceded.
  const auto tick_202 = std::chrono::nanoseconds(devices::sound::tick_offset_nanoseconds(202));
  EXPECT_GE(calls[1] - started, tick_202);
}

// A stop during a run of quiet ticks ends the sleep at once: a start then begins on time.
TEST(TimerTickSource, AStartDuringQuietTicksIsNotKeptWaiting) {
  Waker waker;
  TimerTickSource source;
  std::atomic<int> first_calls = 0;
  source.start(
      [&]() -> platform::TickAnswer {
        ++first_calls;
        return {true, 60'000};  // nearly two minutes of countdown
      },
      [&] { waker.wake(); });
  ASSERT_TRUE(waker.wait_for(1));
  source.hold();
  source.stop();
  source.release();
  const auto restarted = std::chrono::steady_clock::now();
  std::atomic<bool> second_ran = false;
  std::chrono::steady_clock::time_point second_at;
  source.start(
      [&] {
        second_at = std::chrono::steady_clock::now();
        second_ran = true;
        source.stop();
        return true;
      },
      [&] { waker.wake(); });
  ASSERT_TRUE(waker.wait_for(2));
  EXPECT_TRUE(second_ran.load());
  EXPECT_EQ(first_calls.load(), 1);
  EXPECT_LT(second_at - restarted, std::chrono::seconds(5));
}

}  // namespace
}  // namespace machines::real::audio

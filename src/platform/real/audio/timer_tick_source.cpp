#include "platform/real/audio/timer_tick_source.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/real/audio/all_signals_blocked.h"
#include "platform/sound/tick_times.h"

namespace platform::real {

namespace {

constexpr std::int64_t nanoseconds_per_second = 1'000'000'000;

// A thread kept from running for longer than this (a suspended machine, an overloaded one) does
// not rush through every tick it missed: it goes on from the latest one due.
constexpr std::int64_t catch_up_limit_nanoseconds = 100'000'000;

// Read and slept on through the system calls themselves, so that the thread's clock and its
// deadlines agree even when a time-shifting wrapper (faketime) stands in front of the library.
std::int64_t monotonic_nanoseconds() {
  timespec now{};
  ::syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &now);
  return now.tv_sec * nanoseconds_per_second + now.tv_nsec;
}

void sleep_until(std::int64_t deadline_nanoseconds) {
  timespec deadline{};
  deadline.tv_sec = deadline_nanoseconds / nanoseconds_per_second;
  deadline.tv_nsec = deadline_nanoseconds % nanoseconds_per_second;
  // A wrapper in front of the library's call would shift absolute deadlines of the monotonic
  // clock, making them invalid, and the ticks would then run as fast as the processor can go.
  for (;;) {
    long result =
        ::syscall(SYS_clock_nanosleep, CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
    if (result == 0) return;
    if (errno == EINTR) continue;
    // A deadline the kernel refuses still must not turn the loop into a spin.
    timespec pause{0, 1'000'000};
    ::syscall(SYS_nanosleep, &pause, nullptr);
    return;
  }
}

}  // namespace

TimerTickSource::TimerTickSource() : tick_mutex_(own_tick_mutex_) {}

TimerTickSource::TimerTickSource(std::recursive_mutex& tick_mutex) : tick_mutex_(tick_mutex) {}

TimerTickSource::~TimerTickSource() {
  {
    std::lock_guard state(state_mutex_);
    quitting_ = true;
  }
  state_changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void TimerTickSource::start(TickHandler handler, std::function<void()> wake) {
  if (!thread_.joinable()) {
    const AllSignalsBlocked blocked;
    thread_ = std::thread([this] { run(); });
  }
  auto ticking = std::make_shared<const Ticking>(Ticking{std::move(handler), std::move(wake)});
  {
    std::lock_guard state(state_mutex_);
    ticking_ = std::move(ticking);
    running_ = true;
    ++generation_;
    start_nanoseconds_ = monotonic_nanoseconds();
    next_tick_ = 1;
  }
  state_changed_.notify_all();
}

void TimerTickSource::stop() {
  std::lock_guard state(state_mutex_);
  running_ = false;
  ++generation_;
}

void TimerTickSource::run() {
  std::unique_lock state(state_mutex_);
  for (;;) {
    // Without ticks to run the thread sleeps here until the next start.
    state_changed_.wait(state, [this] { return quitting_ || running_; });
    if (quitting_) return;
    const std::uint64_t generation = generation_;
    const std::shared_ptr<const Ticking> ticking = ticking_;
    std::int64_t tick = next_tick_;
    const std::int64_t start = start_nanoseconds_;
    state.unlock();

    sleep_until(start + sound::tick_offset_nanoseconds(tick));
    const std::int64_t late =
        monotonic_nanoseconds() - (start + sound::tick_offset_nanoseconds(tick));
    if (late > catch_up_limit_nanoseconds) {
      tick = sound::last_tick_due(monotonic_nanoseconds() - start);
    }

    bool wake = false;
    {
      std::lock_guard hold(tick_mutex_);
      bool still_wanted = false;
      {
        std::lock_guard check(state_mutex_);
        still_wanted = running_ && generation_ == generation;
        if (still_wanted) next_tick_ = tick + 1;
      }
      // The handler runs without the state lock, so that it may stop the ticks itself.
      if (still_wanted) wake = ticking->handler();
    }
    if (wake && ticking->wake) ticking->wake();
    state.lock();
  }
}

}  // namespace platform::real

#include "machines/real/audio/timer_tick_source.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <optional>

#include "devices/sound/tick_times.h"
#include "machines/real/audio/music_time.h"
#include "machines/real/posix/posix_clock.h"
#include "machines/real/posix/signals.h"

namespace machines::real::audio {

namespace {

// A thread kept from running for longer than this (a suspended machine, an overloaded one) does
// not rush through every tick it missed: it goes on from the latest one due.
constexpr std::int64_t catch_up_limit_nanoseconds = 100'000'000;

// The futex word of an atomic: the kernel waits on the 32 bits themselves.
std::uint32_t* futex_word(std::atomic<std::uint32_t>& changes) {
  static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
  return reinterpret_cast<std::uint32_t*>(&changes);
}

// Sleeps until the deadline on the monotonic clock, or until `changes` moves from `seen`,
// whichever comes first; true when the deadline came. Without a deadline it sleeps until the
// change. A futex wait with an absolute deadline does both at once. A wrapper in front of the
// library's sleeping calls would shift absolute deadlines of the monotonic clock, making them
// invalid, and the ticks would then run as fast as the processor can go.
bool sleep_until(std::optional<std::int64_t> deadline_nanoseconds,
                 std::atomic<std::uint32_t>& changes, std::uint32_t seen) {
  timespec deadline{};
  if (deadline_nanoseconds) {
    deadline.tv_sec = *deadline_nanoseconds / posix::nanoseconds_per_second;
    deadline.tv_nsec = *deadline_nanoseconds % posix::nanoseconds_per_second;
  }
  for (;;) {
    if (changes.load() != seen) return false;
    const long result =
        ::syscall(SYS_futex, futex_word(changes), FUTEX_WAIT_BITSET | FUTEX_PRIVATE_FLAG, seen,
                  deadline_nanoseconds ? &deadline : nullptr, nullptr, FUTEX_BITSET_MATCH_ANY);
    if (result == 0 || errno == EAGAIN || errno == EINTR) continue;
    if (errno == ETIMEDOUT) return true;
    // A deadline the kernel refuses still must not turn the loop into a spin.
    timespec pause{0, 1'000'000};
    ::syscall(SYS_nanosleep, &pause, nullptr);
    return true;
  }
}

}  // namespace

TimerTickSource::TimerTickSource() : tick_mutex_(own_tick_mutex_) {}

TimerTickSource::TimerTickSource(TickLock& tick_mutex) : tick_mutex_(tick_mutex) {}

TimerTickSource::~TimerTickSource() {
  {
    std::lock_guard state(state_mutex_);
    quitting_ = true;
    announce_change();
  }
  if (thread_.joinable()) thread_.join();
}

void TimerTickSource::announce_change() {
  ++changes_;
  ::syscall(SYS_futex, futex_word(changes_), FUTEX_WAKE | FUTEX_PRIVATE_FLAG, INT_MAX, nullptr,
            nullptr, 0);
}

void TimerTickSource::start(platform::TickHandler handler, std::function<void()> wake) {
  start_at(std::move(handler), std::move(wake),
           monotonic_nanoseconds() + devices::sound::tick_offset_nanoseconds(1));
}

void TimerTickSource::start_at(platform::TickHandler handler, std::function<void()> wake,
                               std::int64_t first_tick_nanoseconds) {
  if (!thread_.joinable()) {
    // The thread leaves the program's signals to its main thread.
    const posix::ThreadSignalMask mask;
    thread_ = std::thread([this] { run(); });
  }
  auto ticking = std::make_shared<const Ticking>(Ticking{std::move(handler), std::move(wake)});
  {
    std::lock_guard state(state_mutex_);
    ticking_ = std::move(ticking);
    running_ = true;
    start_nanoseconds_ = first_tick_nanoseconds - devices::sound::tick_offset_nanoseconds(1);
    next_tick_ = 1;
    quiet_ticks_ = 0;
    announce_change();
  }
}

void TimerTickSource::stop() {
  std::lock_guard state(state_mutex_);
  running_ = false;
  announce_change();
}

TimerTickSource::HandOver TimerTickSource::hand_over(std::int64_t now_nanoseconds) {
  std::lock_guard state(state_mutex_);
  HandOver left;
  if (running_) {
    left.was_running = true;
    const std::int64_t last_due =
        devices::sound::last_tick_due(now_nanoseconds - start_nanoseconds_);
    left.owed_ticks =
        std::max<std::int64_t>(0, std::min(last_due, next_tick_ + quiet_ticks_) - next_tick_ + 1);
    left.first_owed_nanoseconds =
        start_nanoseconds_ + devices::sound::tick_offset_nanoseconds(next_tick_);
    left.next_nanoseconds =
        start_nanoseconds_ + devices::sound::tick_offset_nanoseconds(next_tick_ + left.owed_ticks);
  }
  running_ = false;
  announce_change();
  return left;
}

void TimerTickSource::run() {
  std::unique_lock state(state_mutex_);
  for (;;) {
    // Read with the state: every change of it, made under the same lock, moves the count, so a
    // change made once the lock is let go ends the sleep below at once.
    const std::uint32_t changes = changes_.load();
    if (quitting_) return;
    if (!running_) {
      // Without ticks to run the thread sleeps here until the next start.
      state.unlock();
      sleep_until(std::nullopt, changes_, changes);
      state.lock();
      continue;
    }
    const std::shared_ptr<const Ticking> ticking = ticking_;
    const std::int64_t first = next_tick_;
    // The quiet ticks run late, together, just before the tick after them.
    const std::int64_t last = first + quiet_ticks_;
    const std::int64_t start = start_nanoseconds_;
    state.unlock();

    const std::int64_t deadline = start + devices::sound::tick_offset_nanoseconds(last);
    if (!sleep_until(deadline, changes_, changes)) {
      // Started afresh, stopped or ending: the state says what comes next.
      state.lock();
      continue;
    }
    std::int64_t next = last + 1;
    const std::int64_t now = monotonic_nanoseconds();
    if (now - deadline > catch_up_limit_nanoseconds)
      next = devices::sound::last_tick_due(now - start) + 1;

    const bool wake = run_ticks(*ticking, changes, start, first, last, next);
    if (wake && ticking->wake) ticking->wake();
    state.lock();
  }
}

bool TimerTickSource::run_ticks(const Ticking& ticking, std::uint32_t changes, std::int64_t start,
                                std::int64_t first, std::int64_t last, std::int64_t next) {
  const std::lock_guard hold(tick_mutex_);
  const auto still_wanted = [&] {
    const std::lock_guard check(state_mutex_);
    return running_ && changes_.load() == changes;
  };
  bool wake = false;
  std::uint16_t quiet = 0;
  // The handler runs without the state lock, so that it may stop the ticks itself.
  for (std::int64_t tick = first; tick <= last; ++tick) {
    if (!still_wanted()) return wake;
    running_tick_ = start + devices::sound::tick_offset_nanoseconds(tick);
    const platform::TickAnswer answer = ticking.handler();
    running_tick_.reset();
    wake = wake || answer.wake;
    quiet = answer.quiet_ticks;
  }
  const std::lock_guard check(state_mutex_);
  if (running_ && changes_.load() == changes) {
    next_tick_ = next;
    quiet_ticks_ = quiet;
  }
  return wake;
}

}  // namespace machines::real::audio

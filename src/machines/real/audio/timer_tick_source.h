// The tick without a sound device: a thread that sleeps to each tick's absolute deadline and runs
// the handler there. Tick k of a start falls k * 2048 / 1,193,180 s after it, computed from k
// each time, so the ticks keep the music's time however long it plays. The speaker is silent.
// The thread is made at the first start, so a run without music has none.
//
// The ticks the handler answers are quiet (a note counting down) are slept through and run
// together just before the tick after them, so a long note costs a wake-up or two, not one for
// each of its ticks. A start or stop ends such a sleep at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "machines/real/audio/tick_lock.h"
#include "machines/real/audio/tick_source.h"

namespace machines::real::audio {

class TimerTickSource : public TickSource {
 public:
  TimerTickSource();
  // Runs the handler with `tick_mutex` held and holds the tick off with it, so that a source
  // that hands the ticks on to another can keep both off with one lock.
  explicit TimerTickSource(TickLock& tick_mutex);
  ~TimerTickSource() override;
  TimerTickSource(const TimerTickSource&) = delete;
  TimerTickSource& operator=(const TimerTickSource&) = delete;

  void start(platform::TickHandler handler, std::function<void()> wake) override;
  // Goes on with ticks that ran elsewhere: the first falls at `first_tick_nanoseconds` on the
  // monotonic clock, the rest every tick after it. One already due runs at once.
  void start_at(platform::TickHandler handler, std::function<void()> wake,
                std::int64_t first_tick_nanoseconds);
  // May be called from inside the handler: the player stops itself on its own tick.
  void stop() override;

  // What a stop for a hand-over leaves: the ticks due by then that had not run (quiet ticks the
  // thread was sleeping through, or one it was late for), which the source taking over runs
  // first, so that the music keeps its time; and when the tick after those is due.
  struct HandOver {
    bool was_running = false;
    std::int64_t owed_ticks = 0;
    std::int64_t first_owed_nanoseconds = 0;  // when the first owed tick was due
    std::int64_t next_nanoseconds = 0;        // when the tick after the owed ones is due
  };
  // Stops the ticks, with the tick held off, for another source to go on with them from `now`.
  HandOver hand_over(std::int64_t now_nanoseconds);
  // While the handler runs on the timer's thread: the instant its tick was due. Read with the
  // tick held off.
  std::optional<std::int64_t> running_tick_nanoseconds() const { return running_tick_; }
  void hold() override { tick_mutex_.lock(); }
  void release() override { tick_mutex_.unlock(); }
  void sound(platform::ToneKind, std::uint16_t, std::uint16_t) override {}
  void speaker(platform::SpeakerEvent) override {}
  void shut_down() override { stop(); }

 private:
  struct Ticking {
    platform::TickHandler handler;
    std::function<void()> wake;
  };

  void run();
  // Runs the handler for ticks `first` to `last` of the start at `start`, one after another,
  // for as long as the state still stands as it did when `changes_` read `changes`; returns
  // whether the waiter should be woken.
  bool run_ticks(const Ticking& ticking, std::uint32_t changes, std::int64_t start,
                 std::int64_t first, std::int64_t last, std::int64_t next);
  // With state_mutex_ held: ends the thread's sleep, which then looks at the state again.
  void announce_change();

  TickLock own_tick_mutex_;
  // Held around every run of the handler and by hold(). It is recursive because the handler
  // itself holds the tick off while it stops the player.
  TickLock& tick_mutex_;
  // Guards what follows; taken after tick_mutex_ when both are needed, never before it.
  std::mutex state_mutex_;
  bool running_ = false;
  bool quitting_ = false;
  std::shared_ptr<const Ticking> ticking_;
  std::int64_t start_nanoseconds_ = 0;  // on the monotonic clock
  // With the tick lock held: the due instant of the tick whose handler runs.
  std::optional<std::int64_t> running_tick_;
  std::int64_t next_tick_ = 1;
  std::uint16_t quiet_ticks_ = 0;  // announced by the last tick run: they come before next_tick_
  // Raised with every change of the state above; the thread's sleep ends when it moves, and a
  // tick meant for a start that no longer stands (stopped, or started afresh) is dropped.
  std::atomic<std::uint32_t> changes_ = 0;
  std::thread thread_;  // made at the first start, once everything it uses is in place
};

}  // namespace machines::real::audio

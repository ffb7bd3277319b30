// The tick without a sound device: a thread that sleeps to each tick's absolute deadline and runs
// the handler there. Tick k of a start falls k * 2048 / 1,193,180 s after it, computed from k
// each time, so the ticks keep the music's time however long it plays. The speaker is silent.
// The thread is made at the first start, so a run without music has none.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/real/audio/tick_source.h"

namespace platform::real {

class TimerTickSource : public TickSource {
 public:
  TimerTickSource();
  // Runs the handler with `tick_mutex` held and holds the tick off with it, so that a source
  // that hands the ticks on to another can keep both off with one lock.
  explicit TimerTickSource(std::recursive_mutex& tick_mutex);
  ~TimerTickSource() override;
  TimerTickSource(const TimerTickSource&) = delete;
  TimerTickSource& operator=(const TimerTickSource&) = delete;

  void start(TickHandler handler, std::function<void()> wake) override;
  // May be called from inside the handler: the player stops itself on its own tick.
  void stop() override;
  void hold() override { tick_mutex_.lock(); }
  void release() override { tick_mutex_.unlock(); }
  void sound(std::uint8_t, std::uint16_t, std::uint16_t) override {}
  void speaker(SpeakerEvent) override {}
  void shut_down() override { stop(); }

 private:
  struct Ticking {
    TickHandler handler;
    std::function<void()> wake;
  };

  void run();

  std::recursive_mutex own_tick_mutex_;
  // Held around every run of the handler and by hold(). It is recursive because the handler
  // itself holds the tick off while it stops the player.
  std::recursive_mutex& tick_mutex_;
  // Guards what follows; taken after tick_mutex_ when both are needed, never before it.
  std::mutex state_mutex_;
  std::condition_variable state_changed_;
  bool running_ = false;
  bool quitting_ = false;
  std::uint64_t generation_ = 0;  // counts the starts, so a tick meant for an old one is dropped
  std::shared_ptr<const Ticking> ticking_;
  std::int64_t start_nanoseconds_ = 0;  // on the monotonic clock
  std::int64_t next_tick_ = 1;
  std::thread thread_;  // made at the first start, once everything it uses is in place
};

}  // namespace platform::real

// What the audio tests share: a small player that plays entries on a tick source as the tone
// player does, and a wait for its end.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "machines/real/audio/tick_source.h"

namespace machines::real::testing {

// Waits, from the test's thread, for the handler to say it is done.
class Done {
 public:
  void signal() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    changed_.notify_all();
  }
  bool wait() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return done_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool done_ = false;
};

struct Entry {
  std::uint16_t ticks;
  std::uint16_t divisor;
};

// Plays entries one after another on the source, as the tone player does: each from the tick
// on which the one before runs out, stopping itself on the tick after the last. It notes which
// thread ran each tick and on which tick each entry began.
class Player {
 public:
  Player(audio::TickSource& source, std::vector<Entry> entries)
      : source_(source), entries_(std::move(entries)) {}

  void start(Done& done) {
    source_.hold();
    source_.speaker(platform::SpeakerEvent::start);
    source_.start([this] { return tick(); }, [&done] { done.signal(); });
    source_.release();
  }

  // Signals `done` when the ticks have reached `ticks`.
  void signal_at(std::size_t ticks, Done& done) {
    signal_at_ = ticks;
    signal_ = &done;
  }

  // Read once the player is done.
  const std::vector<std::thread::id>& tick_threads() const { return tick_threads_; }
  const std::vector<std::size_t>& entry_start_ticks() const { return entry_start_ticks_; }

 private:
  // The ticks that only count an entry down and leave it two or more to go are quiet.
  platform::TickAnswer tick() {
    tick_threads_.push_back(std::this_thread::get_id());
    if (signal_ != nullptr && tick_threads_.size() == signal_at_) signal_->signal();
    if (ticks_left_ > 0 && --ticks_left_ > 0) return {false, quiet_after(ticks_left_)};
    if (next_ == entries_.size()) {
      source_.speaker(platform::SpeakerEvent::end);
      source_.stop();
      return true;
    }
    ticks_left_ = entries_[next_].ticks;
    entry_start_ticks_.push_back(tick_threads_.size() - 1);
    source_.sound(platform::ToneKind::sounding, entries_[next_].ticks, entries_[next_].divisor);
    ++next_;
    return {false, quiet_after(ticks_left_)};
  }
  static std::uint16_t quiet_after(int left) {
    return static_cast<std::uint16_t>(left > 2 ? left - 2 : 0);
  }

  audio::TickSource& source_;
  std::vector<Entry> entries_;
  std::size_t next_ = 0;
  int ticks_left_ = 0;
  std::vector<std::thread::id> tick_threads_;
  std::vector<std::size_t> entry_start_ticks_;
  std::size_t signal_at_ = 0;
  Done* signal_ = nullptr;
};

}  // namespace machines::real::testing

// What the audio tests share: a small player that plays entries on a tick source as the tone
// player does, and a wait for its end.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "devices/sound/tick_times.h"
#include "machines/real/audio/tick_source.h"

namespace machines::real::testing {

// Waits, from the test's thread, for the handler to say it is done. The handler tells it while
// it holds the lock, so that once the wait is over nothing of the handler's is still inside it
// and it may go, though the tick thread runs on.
class Done {
 public:
  void signal() {
    std::lock_guard lock(mutex_);
    done_ = true;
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

  // Notes at every tick whether the device owned it, as `device_owns` answers.
  void note_owner(std::function<bool()> device_owns) { device_owns_ = std::move(device_owns); }

  // Signals `done` when the ticks have reached `ticks`.
  void signal_at(std::size_t ticks, Done& done) {
    signal_at_ = ticks;
    signal_ = &done;
  }

  // Read once the player is done.
  const std::vector<std::thread::id>& tick_threads() const { return tick_threads_; }
  const std::vector<std::size_t>& entry_start_ticks() const { return entry_start_ticks_; }
  const std::vector<bool>& device_owned() const { return device_owned_; }

 private:
  // The ticks that only count an entry down and leave it two or more to go are quiet.
  platform::TickAnswer tick() {
    tick_threads_.push_back(std::this_thread::get_id());
    if (device_owns_) device_owned_.push_back(device_owns_());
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
  std::function<bool()> device_owns_;
  std::vector<bool> device_owned_;
  std::size_t signal_at_ = 0;
  Done* signal_ = nullptr;
};

// Plays one note on the source with `player`, doing `meanwhile` while it sounds, and answers how
// long it took from its start to the tick after its last; nothing when it never ended.
template <typename Meanwhile>
std::optional<std::chrono::nanoseconds> time_one_note(Player& player, Meanwhile meanwhile) {
  Done done;
  const auto started = std::chrono::steady_clock::now();
  player.start(done);
  meanwhile();
  if (!done.wait()) return std::nullopt;
  return std::chrono::steady_clock::now() - started;
}

// The note of `ticks` took its own time, to within 150 ms: half of the stalls the tests make.
inline void expect_its_own_time(std::optional<std::chrono::nanoseconds> lasted, int ticks) {
  ASSERT_TRUE(lasted.has_value()) << "the note never ended";
  const auto expected = std::chrono::nanoseconds(devices::sound::tick_offset_nanoseconds(ticks));
  EXPECT_LT(std::chrono::abs(*lasted - expected), std::chrono::milliseconds(150));
}

}  // namespace machines::real::testing

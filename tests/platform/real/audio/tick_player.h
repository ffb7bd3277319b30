// What the audio tests share: a small player that plays entries on a tick source as the tone
// player does, a wait for its end, and the sound SDL's disk driver recorded.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/real/audio/tick_source.h"

namespace platform::real::testing {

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
  Player(TickSource& source, std::vector<Entry> entries)
      : source_(source), entries_(std::move(entries)) {}

  void start(Done& done) {
    source_.hold();
    source_.speaker(SpeakerEvent::start);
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
  TickAnswer tick() {
    tick_threads_.push_back(std::this_thread::get_id());
    if (signal_ != nullptr && tick_threads_.size() == signal_at_) signal_->signal();
    if (ticks_left_ > 0 && --ticks_left_ > 0) return {false, quiet_after(ticks_left_)};
    if (next_ == entries_.size()) {
      source_.speaker(SpeakerEvent::end);
      source_.stop();
      return true;
    }
    ticks_left_ = entries_[next_].ticks;
    entry_start_ticks_.push_back(tick_threads_.size() - 1);
    source_.sound(1, entries_[next_].ticks, entries_[next_].divisor);
    ++next_;
    return {false, quiet_after(ticks_left_)};
  }
  static std::uint16_t quiet_after(int left) {
    return static_cast<std::uint16_t>(left > 2 ? left - 2 : 0);
  }

  TickSource& source_;
  std::vector<Entry> entries_;
  std::size_t next_ = 0;
  int ticks_left_ = 0;
  std::vector<std::thread::id> tick_threads_;
  std::vector<std::size_t> entry_start_ticks_;
  std::size_t signal_at_ = 0;
  Done* signal_ = nullptr;
};

// A file of this process's own in the temporary folder, apart from other runs of the tests.
inline std::filesystem::path scratch_path(const std::string& name) {
  return std::filesystem::path(::testing::TempDir()) / (std::to_string(::getpid()) + "_" + name);
}

// Makes SDL's disk driver record into a fresh file of that name, as fast as it can: the sound
// keeps its own time.
inline std::filesystem::path recording_file(const std::string& name) {
  const std::filesystem::path file = scratch_path(name);
  std::filesystem::remove(file);
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  ::setenv("SDL_DISKAUDIODELAY", "0", 1);
  return file;
}

// The samples the disk driver wrote, first channel only; the file is removed.
inline std::vector<float> take_first_channel(const std::filesystem::path& file, int channels) {
  std::vector<float> recorded;
  {
    std::ifstream in(file, std::ios::binary);
    for (float sample; in.read(reinterpret_cast<char*>(&sample), sizeof sample);) {
      recorded.push_back(sample);
    }
  }
  std::filesystem::remove(file);
  std::vector<float> sound;
  for (std::size_t i = 0; i + channels <= recorded.size(); i += channels) {
    sound.push_back(recorded[i]);
  }
  return sound;
}

}  // namespace platform::real::testing

#include "platform/real/sdl_audio_tick_source.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sound/speaker_tuning.h"
#include "sound_checks.h"

namespace platform::real {
namespace {

using namespace std::chrono_literals;

constexpr auto patience = 20s;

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
    return changed_.wait_for(lock, patience, [&] { return done_; });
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
// on which the one before runs out, stopping itself on the tick after the last.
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

 private:
  bool tick() {
    if (ticks_left_ > 0 && --ticks_left_ > 0) return false;
    if (next_ == entries_.size()) {
      source_.speaker(SpeakerEvent::end);
      source_.stop();
      return true;
    }
    ticks_left_ = entries_[next_].ticks;
    source_.sound(1, entries_[next_].ticks, entries_[next_].divisor);
    ++next_;
    return false;
  }

  TickSource& source_;
  std::vector<Entry> entries_;
  std::size_t next_ = 0;
  int ticks_left_ = 0;
};

TEST(SdlAudioTickSource, DummyDeviceRunsTheTicks) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::unique_ptr<SdlAudioTickSource> source = SdlAudioTickSource::open();
  ASSERT_NE(source, nullptr);
  EXPECT_GT(source->sample_rate_hz(), 0);
  Done done;
  std::atomic<int> ticks = 0;
  source->start(
      [&] {
        const bool last = ++ticks == 60;
        if (last) source->stop();
        return last;
      },
      [&] { done.signal(); });
  ASSERT_TRUE(done.wait());
  source->shut_down();
  EXPECT_EQ(ticks.load(), 60);
}

// Standard error, redirected to a file for as long as it lives.
class CapturedStderr {
 public:
  CapturedStderr() : path_(std::filesystem::path(::testing::TempDir()) / "captured_stderr.txt") {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int file = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
  }
  ~CapturedStderr() { restore(); }
  std::string text() {
    restore();
    std::ifstream in(path_);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }

  std::filesystem::path path_;
  int saved_ = -1;
};

TEST(SdlAudioTickSource, NoSoundCardGivesNothingAndSaysNothing) {
  // As on a headless machine: the audio library starts, then no device opens. libasound would
  // report that on standard error, over the drawn screen.
  ::setenv("SDL_AUDIODRIVER", "alsa", 1);
  ::setenv("AUDIODEV", "greeting-no-such-device", 1);
  CapturedStderr captured;
  std::unique_ptr<SdlAudioTickSource> source = SdlAudioTickSource::open();
  const std::string said = captured.text();
  ::unsetenv("AUDIODEV");
  EXPECT_EQ(source, nullptr);
  EXPECT_EQ(said, "");
}

TEST(SdlAudioTickSource, UnknownDriverGivesNothing) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_EQ(SdlAudioTickSource::open(), nullptr);
}

// The whole sound path: the ticks drive a player, the synthesiser renders in the callback, and
// SDL's disk driver writes exactly the samples the callback made.
TEST(SdlAudioTickSource, RecordedSoundHasEachNotesPitchAndLength) {
  const std::filesystem::path file =
      std::filesystem::path(::testing::TempDir()) / "sdl_audio_tick_source_test.raw";
  std::filesystem::remove(file);
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  ::setenv("SDL_DISKAUDIODELAY", "0", 1);  // as fast as it can: the sound keeps its own time

  const std::vector<Entry> entries = {{120, 2711}, {30, 18}, {90, 677}, {60, 2281}};
  int rate = 0;
  int channels = 0;
  {
    std::unique_ptr<SdlAudioTickSource> source = SdlAudioTickSource::open();
    ASSERT_NE(source, nullptr);
    rate = source->sample_rate_hz();
    channels = source->channels();
    Player player(*source, entries);
    Done done;
    player.start(done);
    ASSERT_TRUE(done.wait());
    source->shut_down();
  }

  std::ifstream in(file, std::ios::binary);
  std::vector<float> recorded;
  for (float sample; in.read(reinterpret_cast<char*>(&sample), sizeof sample);) {
    recorded.push_back(sample);
  }
  std::vector<float> sound;
  for (std::size_t i = 0; i + channels <= recorded.size(); i += channels)
    sound.push_back(recorded[i]);
  std::filesystem::remove(file);

  // The first note begins on the high half of its wave: the first loud sample marks its start.
  const double amplitude = sound::speaker_amplitude;
  const auto loud = sound::testing::loud_span(sound, 0, sound.size(), amplitude / 2);
  ASSERT_TRUE(loud.has_value());
  const double samples_per_tick = 2048.0 * rate / cycles_per_second;
  double from = static_cast<double>(loud->first);
  for (const Entry& entry : entries) {
    const double to = from + entry.ticks * samples_per_tick;
    const auto inside_from = static_cast<std::size_t>(from + 0.003 * rate);
    const auto inside_to = static_cast<std::size_t>(to - 0.003 * rate);
    if (entry.divisor == 18) {
      EXPECT_LT(
          sound::testing::peak_of(std::span(sound).subspan(inside_from, inside_to - inside_from)),
          0.05 * amplitude);
    } else {
      const double expected_hz = static_cast<double>(cycles_per_second) / entry.divisor;
      EXPECT_NEAR(sound::testing::tone_frequency(sound, inside_from, inside_to, rate), expected_hz,
                  expected_hz * 1e-4)
          << entry.divisor;
    }
    from = to;
  }
  // The last note ends exactly where the lengths put it: the sound is silent after it.
  const auto last_loud = sound::testing::loud_span(sound, 0, sound.size(), amplitude / 2);
  EXPECT_NEAR(static_cast<double>(last_loud->second), from, 1.5);
}

}  // namespace
}  // namespace platform::real

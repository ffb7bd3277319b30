#include "platform/real/audio/sdl_audio_tick_source.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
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

#include "../../../support/sound_checks.h"
#include "platform/real/audio/sound_settings.h"
#include "platform/sound/speaker_tuning.h"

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

TEST(SdlAudioTickSource, DummyDeviceRunsTheTicksOnAThreadWithoutSignals) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::unique_ptr<SdlAudioTickSource> source = SdlAudioTickSource::open();
  ASSERT_NE(source, nullptr);
  EXPECT_GT(source->sample_rate_hz(), 0);
  Done done;
  std::atomic<int> ticks = 0;
  std::atomic<bool> signals_blocked = false;
  source->start(
      [&] {
        // The audio thread leaves the program's signals to its main thread.
        sigset_t mask{};
        ::pthread_sigmask(SIG_BLOCK, nullptr, &mask);
        signals_blocked = ::sigismember(&mask, SIGINT) == 1 &&
                          ::sigismember(&mask, SIGWINCH) == 1 && ::sigismember(&mask, SIGTSTP) == 1;
        const bool last = ++ticks == 60;
        if (last) source->stop();
        return last;
      },
      [&] { done.signal(); });
  ASSERT_TRUE(done.wait());
  source->shut_down();
  EXPECT_EQ(ticks.load(), 60);
  EXPECT_TRUE(signals_blocked.load());
}

// A file of this process's own in the temporary folder, apart from other runs of the tests.
std::filesystem::path scratch_path(const std::string& name) {
  return std::filesystem::path(::testing::TempDir()) / (std::to_string(::getpid()) + "_" + name);
}

// Standard error, redirected to a file for as long as it lives.
class CapturedStderr {
 public:
  CapturedStderr() : path_(scratch_path("captured_stderr.txt")) {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int file = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
  }
  ~CapturedStderr() {
    restore();
    std::filesystem::remove(path_);
  }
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

// The samples the disk driver wrote, first channel only.
std::vector<float> read_first_channel(const std::filesystem::path& file, int channels) {
  std::ifstream in(file, std::ios::binary);
  std::vector<float> recorded;
  for (float sample; in.read(reinterpret_cast<char*>(&sample), sizeof sample);) {
    recorded.push_back(sample);
  }
  std::vector<float> sound;
  for (std::size_t i = 0; i + channels <= recorded.size(); i += channels) {
    sound.push_back(recorded[i]);
  }
  return sound;
}

std::filesystem::path recording_file(const std::string& name) {
  const std::filesystem::path file = scratch_path(name);
  std::filesystem::remove(file);
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  ::setenv("SDL_DISKAUDIODELAY", "0", 1);  // as fast as it can: the sound keeps its own time
  return file;
}

// The whole sound path: the ticks drive a player, the synthesiser renders in the callback, and
// SDL's disk driver writes exactly the samples the callback made.
TEST(SdlAudioTickSource, RecordedSoundHasEachNotesPitchAndLength) {
  const std::filesystem::path file = recording_file("recorded_notes.raw");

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

  const std::vector<float> sound = read_first_channel(file, channels);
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

// The loudest sample of one tone recorded at `gain`.
double peak_of_tone_at(float gain) {
  const std::filesystem::path file = recording_file("one_tone.raw");
  int channels = 0;
  {
    std::unique_ptr<SdlAudioTickSource> source = SdlAudioTickSource::open(gain);
    if (source == nullptr) return -1;
    channels = source->channels();
    Player player(*source, {{300, 2711}});
    Done done;
    player.start(done);
    if (!done.wait()) return -1;
    source->shut_down();
  }
  const std::vector<float> sound = read_first_channel(file, channels);
  std::filesystem::remove(file);
  return sound::testing::peak_of(std::span(sound));
}

TEST(SdlAudioTickSource, TheLoudnessScalesTheSound) {
  EXPECT_EQ(volume_gain(100), 1.0F);
  EXPECT_EQ(volume_gain(50), 0.25F);
  EXPECT_EQ(volume_gain(0), 0.0F);
  EXPECT_EQ(volume_gain(150), 1.0F);

  const double full = peak_of_tone_at(1);
  ASSERT_GT(full, 0.5 * sound::speaker_amplitude);
  EXPECT_NEAR(peak_of_tone_at(volume_gain(50)) / full, 0.25, 1e-4);
}

TEST(SdlAudioTickSource, ShutDownFadesWhatStillSounds) {
  const std::filesystem::path file = recording_file("shut_down.raw");
  int channels = 0;
  std::size_t buffer_frames = 0;
  {
    std::unique_ptr<SdlAudioTickSource> source = SdlAudioTickSource::open();
    ASSERT_NE(source, nullptr);
    channels = source->channels();
    buffer_frames = static_cast<std::size_t>(source->buffer_frames());
    Done done;
    int ticks = 0;
    source->hold();
    source->speaker(SpeakerEvent::start);
    source->start(
        [&] {
          if (++ticks == 1) source->sound(1, 1'000, 2711);
          return ticks == 200;
        },
        [&] { done.signal(); });
    source->release();
    ASSERT_TRUE(done.wait());
    source->shut_down();  // the tone still sounds
  }
  const std::vector<float> sound = read_first_channel(file, channels);
  std::filesystem::remove(file);

  const double amplitude = sound::speaker_amplitude;
  const auto heard = sound::testing::loud_span(sound, 0, sound.size(), 0.01 * amplitude);
  ASSERT_TRUE(heard.has_value());
  // The tone had its full swing before the fade, came down gradually, and whole buffers of
  // silence followed (the very last one made may not be written before the device closes).
  const std::size_t last = heard->second;
  ASSERT_GT(last, 2'000U);
  EXPECT_GT(sound::testing::peak_of(std::span(sound).subspan(last - 2'000, 400)), 0.8 * amplitude);
  EXPECT_LT(sound::testing::peak_of(std::span(sound).subspan(last - 96, 96)), 0.25 * amplitude);
  EXPECT_GE(sound.size() - last, 2 * buffer_frames);
}

}  // namespace
}  // namespace platform::real

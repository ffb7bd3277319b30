#include "machines/real/audio/sound_card_tick_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "../../../support/recorded_sound.h"
#include "../../../support/sound_checks.h"
#include "devices/sound/speaker_tuning.h"
#include "devices/sound/tick_times.h"
#include "thread_faults.h"
#include "tick_player.h"

namespace machines::real::audio {
namespace {

using testing::Done;
using testing::Entry;
using testing::Player;

TEST(SoundCardTickSource, OpensTheDeviceOnlyWhenTicksStartAndOnlyOnce) {
  std::atomic<int> opened = 0;
  const auto no_device = [&](std::recursive_mutex&) {
    ++opened;
    return std::unique_ptr<SdlAudioTickSource>();
  };
  {
    SoundCardTickSource unused(no_device);
    unused.shut_down();
  }
  EXPECT_EQ(opened.load(), 0);

  SoundCardTickSource source(no_device);
  for (int start = 0; start < 2; ++start) {
    Done done;
    Player player(source, {{20, 2711}});
    player.start(done);
    ASSERT_TRUE(done.wait());
  }
  source.shut_down();
  EXPECT_EQ(opened.load(), 1);
}

TEST(SoundCardTickSource, WithoutASoundCardTheTimerRunsEveryTick) {
  // As on a headless machine: the audio library starts, but the device it would use is not there.
  ::setenv("SDL_AUDIODRIVER", "alsa", 1);
  ::setenv("AUDIODEV", "greeting-no-such-device", 1);
  SoundCardTickSource source;
  Done done;
  Player player(source, {{40, 2711}, {20, 18}});
  player.start(done);
  ASSERT_TRUE(done.wait());
  source.shut_down();
  ::unsetenv("AUDIODEV");
  EXPECT_FALSE(source.device_open());
  // Each entry for its ticks, and the tick on which the player found the queue empty.
  const std::vector<std::thread::id>& threads = player.tick_threads();
  EXPECT_EQ(threads.size(), 61U);
  EXPECT_EQ(std::count(threads.begin(), threads.end(), threads.front()), 61);
}

// The ticks run on the timer's thread, on the opening thread (those the timer owed at the
// hand-over) and on the device's: a fault on any of them reaches the fault handler.
TEST(SoundCardTickSource, AFaultOnAnyTickThreadReachesTheFaultHandler) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  SoundCardTickSource source([](std::recursive_mutex& tick_mutex) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return SdlAudioTickSource::open(tick_mutex);
  });
  Done done;
  std::atomic<bool> reach = true;
  int ticks_on_device = 0;
  source.start(
      [&]() -> platform::TickAnswer {
        if (!testing::faults_reach_the_handler()) reach = false;
        if (source.device_open() && ++ticks_on_device == 20) {
          source.stop();
          return true;
        }
        return {false, 10};
      },
      [&] { done.signal(); });
  ASSERT_TRUE(done.wait());
  source.shut_down();
  EXPECT_TRUE(reach.load());
}

// The whole path when the device opens late: the timer starts the music, and the device, opened
// only 300 ms later, takes over in the middle of the first note, whose quiet ticks the timer was
// sleeping through. SDL's disk driver records exactly what the callback made from then on.
TEST(SoundCardTickSource, TheDeviceTakesOverOnATickAndEveryLaterNoteLandsOnItsSample) {
  const std::filesystem::path file = testing::recording_file("handed_over.raw");
  constexpr auto opening_late = std::chrono::milliseconds(300);
  int rate = 0;
  int channels = 0;
  SoundCardTickSource source([&](std::recursive_mutex& tick_mutex) {
    std::this_thread::sleep_for(opening_late);
    std::unique_ptr<SdlAudioTickSource> device = SdlAudioTickSource::open(tick_mutex);
    if (device) {
      rate = device->sample_rate_hz();
      channels = device->channels();
    }
    return device;
  });
  const std::vector<Entry> entries = {{1000, 2711}, {30, 18}, {90, 677}, {60, 2281}};
  Player player(source, entries);
  Done done;
  player.start(done);
  ASSERT_TRUE(done.wait());
  ASSERT_TRUE(source.device_open());
  source.shut_down();

  // Every tick ran once: the timer's first, then the device's from the hand-over on. The ticks
  // the timer owed then ran at the hand-over, so the device's first is the one due next: at
  // least as many went before it as fell in the time the device took to open.
  const std::vector<std::thread::id>& threads = player.tick_threads();
  ASSERT_EQ(threads.size(), 1181U);
  const std::thread::id device_thread = threads.back();
  const auto first_on_device = std::find(threads.begin(), threads.end(), device_thread);
  const auto handed_over = static_cast<std::size_t>(first_on_device - threads.begin());
  const auto ticks_while_opening = static_cast<std::size_t>(
      devices::sound::last_tick_due(std::chrono::nanoseconds(opening_late).count()));
  EXPECT_GE(handed_over, ticks_while_opening);
  ASSERT_LT(handed_over, 1000U) << "the device opened after the first note";
  EXPECT_EQ(std::count(first_on_device, threads.end(), device_thread),
            static_cast<std::ptrdiff_t>(threads.size() - handed_over));

  // The note sounding at the hand-over is heard from that tick on, on the high half of its
  // wave; every later tick lies a whole number of ticks of the sound's clock after it.
  const std::vector<float> sound = testing::take_first_channel(file, channels);
  const double amplitude = devices::sound::speaker_amplitude;
  const auto heard = devices::sound::testing::loud_span(sound, 0, sound.size(), amplitude / 2);
  ASSERT_TRUE(heard.has_value());
  const double samples_per_tick = 2048.0 * rate / platform::cycles_per_second;
  const auto sample_of_tick = [&](std::size_t tick) {
    return static_cast<double>(heard->first) +
           (static_cast<double>(tick) - static_cast<double>(handed_over)) * samples_per_tick;
  };
  const std::vector<std::size_t>& starts = player.entry_start_ticks();
  ASSERT_EQ(starts.size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const double from = sample_of_tick(std::max(starts[i], handed_over));
    const double to = sample_of_tick(i + 1 < starts.size() ? starts[i + 1] : threads.size() - 1);
    testing::expect_tone_or_silence(sound, from, to, rate, entries[i].divisor != 18,
                                    entries[i].divisor, "entry " + std::to_string(i));
  }
  // The first note after the hand-over begins, and the last ends, on their exact samples. Each
  // band-limited step crosses half the swing at its instant: the first loud sample of a tone lies
  // within a sample after that, the last loud one within a sample before.
  const auto after_rest = devices::sound::testing::loud_span(
      sound, static_cast<std::size_t>(sample_of_tick(starts[1]) + 0.003 * rate), sound.size(),
      amplitude / 2);
  ASSERT_TRUE(after_rest.has_value());
  EXPECT_NEAR(static_cast<double>(after_rest->first), sample_of_tick(starts[2]), 1.05);
  EXPECT_NEAR(static_cast<double>(heard->second), sample_of_tick(threads.size() - 1) - 1, 1.05);
}

}  // namespace
}  // namespace machines::real::audio

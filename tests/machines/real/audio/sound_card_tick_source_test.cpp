#include "machines/real/audio/sound_card_tick_source.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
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
  const auto no_device = [&](std::shared_ptr<TickLock>) {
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
  SoundCardTickSource source([](std::shared_ptr<TickLock> tick_lock) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return SdlAudioTickSource::open(tick_lock);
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
  source.wait_for_closing();
  EXPECT_TRUE(reach.load());
}

// Polls `condition` for up to ten seconds.
template <typename Condition>
bool eventually(Condition condition) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The device stalls in the middle of a note: its callback is held off for 300 ms, as by a
// server that stops asking for sound. The timer takes the ticks back and keeps their time, and
// the device takes them again when it calls again: every tick runs once, and the note ends when
// its ticks say, not 300 ms later.
TEST(SoundCardTickSource, AStalledDeviceGivesTheTicksBackAndTakesThemAgain) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlAudioTickSource* opened = nullptr;
  SoundCardTickSource source([&](std::shared_ptr<TickLock> tick_lock) {
    std::unique_ptr<SdlAudioTickSource> device = SdlAudioTickSource::open(tick_lock);
    opened = device.get();
    return device;
  });
  constexpr int note_ticks = 1200;  // 2.06 s
  Player player(source, {{note_ticks, 2711}});
  player.note_owner([&] { return source.device_owns_ticks(); });
  bool owned_in_stall = true;
  const auto lasted = testing::time_one_note(player, [&] {
    if (!eventually([&] { return source.device_owns_ticks(); })) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    SDL_LockAudioDevice(opened->device_id());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    owned_in_stall = source.device_owns_ticks();
    SDL_UnlockAudioDevice(opened->device_id());
  });
  const bool owned_at_end = source.device_owns_ticks();
  source.shut_down();
  source.wait_for_closing();

  EXPECT_FALSE(owned_in_stall);
  EXPECT_TRUE(owned_at_end);
  const std::vector<bool>& owned = player.device_owned();
  ASSERT_EQ(owned.size(), note_ticks + 1U);
  const auto first_owned = std::find(owned.begin(), owned.end(), true);
  const auto given_back = std::find(first_owned, owned.end(), false);
  EXPECT_NE(std::find(given_back, owned.end(), true), owned.end());
  testing::expect_its_own_time(lasted, note_ticks);
}

// The whole path when the device opens late: the timer starts the music, and the device, opened
// only 300 ms later, takes over in the middle of the first note, whose quiet ticks the timer was
// sleeping through. SDL's disk driver records exactly what the callback made from then on.
TEST(SoundCardTickSource, TheDeviceTakesOverOnATickAndEveryLaterNoteLandsOnItsSample) {
  const std::filesystem::path file = testing::recording_file("handed_over.raw");
  constexpr auto opening_late = std::chrono::milliseconds(300);
  int rate = 0;
  int channels = 0;
  SoundCardTickSource source([&](std::shared_ptr<TickLock> tick_lock) {
    std::this_thread::sleep_for(opening_late);
    std::unique_ptr<SdlAudioTickSource> device = SdlAudioTickSource::open(tick_lock);
    if (device) {
      rate = device->sample_rate_hz();
      channels = device->channels();
    }
    return device;
  });
  const std::vector<Entry> entries = {{1000, 2711}, {30, 18}, {90, 677}, {60, 2281}};
  Player player(source, entries);
  player.note_owner([&] { return source.device_owns_ticks(); });
  Done done;
  player.start(done);
  ASSERT_TRUE(done.wait());
  ASSERT_TRUE(source.device_open());
  source.shut_down();

  // Every tick ran once: the timer's first, then those it owed, run together at the hand-over,
  // then the device's own. So the device's first is the one due next: at least as many went
  // before it as fell in the time the device took to open.
  const std::vector<std::thread::id>& threads = player.tick_threads();
  const std::vector<bool>& owned = player.device_owned();
  ASSERT_EQ(threads.size(), 1181U);
  const auto first_owned = std::find(owned.begin(), owned.end(), true);
  const auto handed_over = static_cast<std::size_t>(first_owned - owned.begin());
  const auto ticks_while_opening = static_cast<std::size_t>(
      devices::sound::last_tick_due(std::chrono::nanoseconds(opening_late).count()));
  EXPECT_GE(handed_over, ticks_while_opening);
  ASSERT_LT(handed_over, 1000U) << "the device opened after the first note";
  EXPECT_EQ(std::count(first_owned, owned.end(), true),
            static_cast<std::ptrdiff_t>(owned.size() - handed_over));
  // The device's callback ran those it owns and those owed to it, on its own thread.
  const std::thread::id device_thread = threads.back();
  EXPECT_EQ(std::count(threads.begin() + static_cast<std::ptrdiff_t>(ticks_while_opening) - 1,
                       threads.end(), device_thread),
            static_cast<std::ptrdiff_t>(threads.size() - ticks_while_opening + 1));

  // Each band-limited step crosses half the swing at its instant: the first loud sample of a
  // tone lies within a sample after that, the last loud one within a sample before. The note
  // after the rest places the ticks in the sound; the note sounding at the hand-over is heard
  // from within a tick before the device's first tick, on the high half of its wave.
  const std::vector<float> sound = testing::take_first_channel(file, channels);
  const double amplitude = devices::sound::speaker_amplitude;
  const auto heard = devices::sound::testing::loud_span(sound, 0, sound.size(), amplitude / 2);
  ASSERT_TRUE(heard.has_value());
  const double samples_per_tick = 2048.0 * rate / platform::cycles_per_second;
  const std::vector<std::size_t>& starts = player.entry_start_ticks();
  ASSERT_EQ(starts.size(), entries.size());
  // The rest is the first stretch of 5 ms without a loud sample.
  std::size_t after_rest = heard->first;
  for (std::size_t quiet = 0; after_rest < sound.size(); ++after_rest) {
    const bool loud = std::abs(sound[after_rest]) > amplitude / 2;
    if (loud && quiet >= static_cast<std::size_t>(rate / 200)) break;
    quiet = loud ? 0 : quiet + 1;
  }
  ASSERT_LT(after_rest, sound.size());
  const auto sample_of_tick = [&](std::size_t tick) {
    return static_cast<double>(after_rest) +
           (static_cast<double>(tick) - static_cast<double>(starts[2])) * samples_per_tick;
  };
  // A tick's sample is found from the first loud sample after the rest, which lies up to a
  // sample after that tick's instant: so either bound may be missed by up to a sample.
  EXPECT_LE(static_cast<double>(heard->first), sample_of_tick(handed_over) + 1.05);
  EXPECT_GT(static_cast<double>(heard->first),
            sample_of_tick(handed_over) - samples_per_tick - 1.05);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const double from = std::max(sample_of_tick(starts[i]), static_cast<double>(heard->first));
    const double to = sample_of_tick(i + 1 < starts.size() ? starts[i + 1] : threads.size() - 1);
    testing::expect_tone_or_silence(sound, from, to, rate, entries[i].divisor != 18,
                                    entries[i].divisor, "entry " + std::to_string(i));
  }
  EXPECT_NEAR(static_cast<double>(heard->second), sample_of_tick(threads.size() - 1) - 1, 1.05);
}

}  // namespace
}  // namespace machines::real::audio

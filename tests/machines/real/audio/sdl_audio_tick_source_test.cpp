#include "machines/real/audio/sdl_audio_tick_source.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "../../../support/recorded_sound.h"
#include "../../../support/sound_checks.h"
#include "../redirected_handle.h"
#include "devices/sound/speaker_tuning.h"
#include "devices/sound/tick_times.h"
#include "machines/real/audio/sound_settings.h"
#include "thread_faults.h"
#include "tick_player.h"

namespace machines::real::audio {
namespace {

using testing::Done;
using testing::Entry;
using testing::Player;
using testing::recording_file;
using testing::RedirectedHandle;
using testing::take_first_channel;

TEST(SdlAudioTickSource, DummyDeviceRunsTheTicksOnAThreadWithoutSignals) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  const auto tick_lock = std::make_shared<TickLock>();
  std::unique_ptr<SdlAudioTickSource> source = SdlAudioTickSource::open(tick_lock);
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

// The device falls behind real time: its callback is held off for 300 ms in the middle of a
// note. It skips ahead when it calls again, running the ticks that fell due at once, so every
// tick runs once and the note ends when its ticks say, not 300 ms later.
TEST(SdlAudioTickSource, ADeviceThatFellBehindSkipsAheadToRealTime) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  const auto tick_lock = std::make_shared<TickLock>();
  std::unique_ptr<SdlAudioTickSource> source = SdlAudioTickSource::open(tick_lock);
  ASSERT_NE(source, nullptr);
  constexpr int note_ticks = 1200;  // 2.06 s
  Player player(*source, {{note_ticks, 2711}});
  const auto lasted = testing::time_one_note(player, [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    SDL_LockAudioDevice(source->device_id());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    SDL_UnlockAudioDevice(source->device_id());
  });
  source->shut_down();
  EXPECT_EQ(player.tick_threads().size(), note_ticks + 1U);
  testing::expect_its_own_time(lasted, note_ticks);
}

// A device that takes sound as fast as it comes, as a file does, is held to real time: a note
// of a second takes a second.
TEST(SdlAudioTickSource, ADeviceWithoutAClockIsHeldToRealTime) {
  const std::filesystem::path file = testing::recording_file("no_clock.raw");
  const auto tick_lock = std::make_shared<TickLock>();
  std::unique_ptr<SdlAudioTickSource> source = SdlAudioTickSource::open(tick_lock);
  ASSERT_NE(source, nullptr);
  constexpr int note_ticks = 583;  // 1.0 s
  Player player(*source, {{note_ticks, 2711}});
  const auto lasted = testing::time_one_note(player, [] {});
  source->shut_down();
  testing::expect_its_own_time(lasted, note_ticks);
  std::filesystem::remove(file);
}

TEST(SdlAudioTickSource, AFaultOnTheAudioThreadReachesTheFaultHandler) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  const auto tick_lock = std::make_shared<TickLock>();
  std::unique_ptr<SdlAudioTickSource> source = SdlAudioTickSource::open(tick_lock);
  ASSERT_NE(source, nullptr);
  Done done;
  std::atomic<bool> reach = false;
  source->start(
      [&] {
        reach = testing::faults_reach_the_handler();
        source->stop();
        return true;
      },
      [&] { done.signal(); });
  ASSERT_TRUE(done.wait());
  source->shut_down();
  EXPECT_TRUE(reach.load());
}

TEST(SdlAudioTickSource, NoSoundCardGivesNothingAndSaysNothing) {
  // As on a headless machine: the audio library starts, then no device opens. libasound would
  // report that on standard error, over the drawn screen.
  ::setenv("SDL_AUDIODRIVER", "alsa", 1);
  ::setenv("AUDIODEV", "greeting-no-such-device", 1);
  RedirectedHandle captured(STDERR_FILENO, "captured_stderr.txt");
  const auto tick_lock = std::make_shared<TickLock>();
  std::unique_ptr<SdlAudioTickSource> source = SdlAudioTickSource::open(tick_lock);
  captured.restore();
  const std::string said = captured.contents();
  ::unsetenv("AUDIODEV");
  EXPECT_EQ(source, nullptr);
  EXPECT_EQ(said, "");
}

TEST(SdlAudioTickSource, UnknownDriverGivesNothing) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  const auto tick_lock = std::make_shared<TickLock>();
  EXPECT_EQ(SdlAudioTickSource::open(tick_lock), nullptr);
}

// The whole sound path: the ticks drive a player, the synthesiser renders in the callback, and
// SDL's disk driver writes exactly the samples the callback made.
TEST(SdlAudioTickSource, RecordedSoundHasEachNotesPitchAndLength) {
  const std::filesystem::path file = recording_file("recorded_notes.raw");

  const std::vector<Entry> entries = {{120, 2711}, {30, 18}, {90, 677}, {60, 2281}};
  int rate = 0;
  int channels = 0;
  {
    const auto tick_lock = std::make_shared<TickLock>();
    std::unique_ptr<SdlAudioTickSource> source = SdlAudioTickSource::open(tick_lock);
    ASSERT_NE(source, nullptr);
    rate = source->sample_rate_hz();
    channels = source->channels();
    Player player(*source, entries);
    Done done;
    player.start(done);
    ASSERT_TRUE(done.wait());
    source->shut_down();
  }

  const std::vector<float> sound = take_first_channel(file, channels);

  // The first note begins on the high half of its wave: the first loud sample marks its start.
  const double amplitude = devices::sound::speaker_amplitude;
  const auto loud = devices::sound::testing::loud_span(sound, 0, sound.size(), amplitude / 2);
  ASSERT_TRUE(loud.has_value());
  const double samples_per_tick = 2048.0 * rate / platform::cycles_per_second;
  double from = static_cast<double>(loud->first);
  for (const Entry& entry : entries) {
    const double to = from + entry.ticks * samples_per_tick;
    testing::expect_tone_or_silence(sound, from, to, rate, entry.divisor != 18, entry.divisor,
                                    "divisor " + std::to_string(entry.divisor));
    from = to;
  }
  // The last note ends exactly where the lengths put it: the sound is silent after it.
  const auto last_loud = devices::sound::testing::loud_span(sound, 0, sound.size(), amplitude / 2);
  EXPECT_NEAR(static_cast<double>(last_loud->second), from, 1.5);
}

// The root of the energy of one tone recorded at `gain`. The tone starts wherever the callback
// has got to when the player starts, so its samples fall at another phase of the wave each time;
// the energy of a band-limited sound does not depend on that, while its loudest sample does.
double loudness_of_tone_at(float gain) {
  const std::filesystem::path file = recording_file("one_tone.raw");
  int channels = 0;
  {
    const auto tick_lock = std::make_shared<TickLock>();
    std::unique_ptr<SdlAudioTickSource> source = SdlAudioTickSource::open(tick_lock, gain);
    if (source == nullptr) return -1;
    channels = source->channels();
    Player player(*source, {{300, 2711}});
    Done done;
    player.start(done);
    if (!done.wait()) return -1;
    source->shut_down();
  }
  double energy = 0;
  for (float sample : take_first_channel(file, channels)) energy += double{sample} * sample;
  return std::sqrt(energy);
}

TEST(SdlAudioTickSource, TheGainScalesTheSound) {
  const double full = loudness_of_tone_at(1);
  ASSERT_GT(full, 0);
  EXPECT_NEAR(loudness_of_tone_at(0.25F) / full, 0.25, 1e-4);
}

// What the disk driver recorded of a tone (divisor 2711) that sounded for 199 ticks before the
// device was shut down. With `cut`, the speaker was switched off on the 200th tick first, as a
// normal end does; without, the tone still sounded.
struct ShutDownRecording {
  std::vector<float> sound;
  int rate = 0;
  std::size_t buffer_frames = 0;
};

ShutDownRecording tone_then_shut_down(const std::string& name, bool cut) {
  const std::filesystem::path file = recording_file(name);
  ShutDownRecording recording;
  int channels = 0;
  {
    const auto tick_lock = std::make_shared<TickLock>();
    std::unique_ptr<SdlAudioTickSource> source = SdlAudioTickSource::open(tick_lock);
    if (source == nullptr) return recording;
    recording.rate = source->sample_rate_hz();
    recording.buffer_frames = static_cast<std::size_t>(source->buffer_frames());
    channels = source->channels();
    Done done;
    int ticks = 0;
    source->hold();
    source->speaker(platform::SpeakerEvent::start);
    source->start(
        [&] {
          if (++ticks == 1) source->sound(platform::ToneKind::sounding, 1'000, 2711);
          if (ticks < 200) return false;
          if (cut) source->speaker(platform::SpeakerEvent::cut);
          source->stop();
          return true;
        },
        [&] { done.signal(); });
    source->release();
    if (!done.wait()) return recording;
    source->shut_down();
  }
  recording.sound = take_first_channel(file, channels);
  return recording;
}

TEST(SdlAudioTickSource, ShutDownFadesWhatStillSounds) {
  const ShutDownRecording recording = tone_then_shut_down("shut_down.raw", false);
  const std::vector<float>& sound = recording.sound;
  const double amplitude = devices::sound::speaker_amplitude;
  const auto heard = devices::sound::testing::loud_span(sound, 0, sound.size(), 0.01 * amplitude);
  ASSERT_TRUE(heard.has_value());
  // The tone had its full swing before the fade, came down gradually, and a whole buffer of
  // silence followed before the device closed.
  const std::size_t last = heard->second;
  ASSERT_GT(last, 2'000U);
  EXPECT_GT(devices::sound::testing::peak_of(std::span(sound).subspan(last - 2'000, 400)),
            0.8 * amplitude);
  EXPECT_LT(devices::sound::testing::peak_of(std::span(sound).subspan(last - 96, 96)),
            0.25 * amplitude);
  EXPECT_GE(sound.size() - last, recording.buffer_frames);
}

// At a normal end the speaker is already off: nothing is faded, the tone sounds at its full swing
// up to its switch-off, and the device closes once it has a buffer of the silence after it.
TEST(SdlAudioTickSource, ShutDownAfterTheSpeakerIsOffEndsTheSoundAtItsLastEdge) {
  const ShutDownRecording recording = tone_then_shut_down("switched_off.raw", true);
  const std::vector<float>& sound = recording.sound;
  const double amplitude = devices::sound::speaker_amplitude;
  const auto heard = devices::sound::testing::loud_span(sound, 0, sound.size(), amplitude / 2);
  ASSERT_TRUE(heard.has_value());
  const double samples_per_tick = 2048.0 * recording.rate / platform::cycles_per_second;
  // The first loud sample lies within a sample after the tone's first step, the last within a
  // sample before its last.
  EXPECT_NEAR(static_cast<double>(heard->second),
              static_cast<double>(heard->first) + 199 * samples_per_tick - 1, 1.05);
  EXPECT_GT(devices::sound::testing::peak_of(std::span(sound).subspan(heard->second - 200, 180)),
            0.9 * amplitude);
  EXPECT_GE(sound.size() - heard->second, recording.buffer_frames);
}

}  // namespace
}  // namespace machines::real::audio

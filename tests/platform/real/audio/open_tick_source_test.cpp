/*
 * Steers open_tick_source() through SDL's environment variables and the mute option, then uses
 * dynamic_cast to see which concrete tick source came back.
 */
#include "platform/real/audio/open_tick_source.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/real/audio/sdl_audio_tick_source.h"
#include "platform/real/audio/timer_tick_source.h"

namespace platform::real {
namespace {

TEST(OpenTickSource, SoundDeviceWhenOneOpens) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::unique_ptr<TickSource> source = open_tick_source();
  EXPECT_NE(dynamic_cast<SdlAudioTickSource*>(source.get()), nullptr);
  source->shut_down();
}

TEST(OpenTickSource, MutedTheTimerKeepsTheTimeThoughADeviceWouldOpen) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The driver is the one that opens in the test above, so only the mute option can account for
  // the timer.
  const std::unique_ptr<TickSource> source = open_tick_source({.mute = true});
  EXPECT_NE(dynamic_cast<TimerTickSource*>(source.get()), nullptr);
}

TEST(OpenTickSource, TimerWhenNoDeviceOpens) {
  // The audio library starts, but the device it would use is not there.
  ::setenv("SDL_AUDIODRIVER", "alsa", 1);
  ::setenv("AUDIODEV", "greeting-no-such-device", 1);
  // AUDIODEV has to be set during this call and is removed right after, because the environment
  // outlives the test.
  const std::unique_ptr<TickSource> source = open_tick_source();
  ::unsetenv("AUDIODEV");
  EXPECT_NE(dynamic_cast<TimerTickSource*>(source.get()), nullptr);
}

}  // namespace
}  // namespace platform::real

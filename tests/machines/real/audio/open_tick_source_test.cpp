#include "machines/real/audio/open_tick_source.h"

#include <gtest/gtest.h>

#include "machines/real/audio/sound_card_tick_source.h"
#include "machines/real/audio/timer_tick_source.h"

namespace machines::real::audio {
namespace {

TEST(OpenTickSource, TheSoundCardUnlessMuted) {
  const std::unique_ptr<TickSource> card = open_tick_source();
  EXPECT_NE(dynamic_cast<SoundCardTickSource*>(card.get()), nullptr);
  card->shut_down();
  // Muted, the timer keeps the time though a device would open.
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::unique_ptr<TickSource> muted = open_tick_source({.mute = true});
  EXPECT_NE(dynamic_cast<TimerTickSource*>(muted.get()), nullptr);
  muted->shut_down();
}

}  // namespace
}  // namespace machines::real::audio

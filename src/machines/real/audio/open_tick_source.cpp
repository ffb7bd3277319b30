#include "machines/real/audio/open_tick_source.h"

#include "machines/real/audio/sound_card_tick_source.h"
#include "machines/real/audio/stream_identity.h"
#include "machines/real/audio/timer_tick_source.h"

namespace machines::real::audio {

std::unique_ptr<TickSource> open_tick_source(const SoundSettings& settings) {
  if (settings.mute) return std::make_unique<TimerTickSource>();
  // Before the machine makes any thread, since the environment is no thread's to change later.
  set_stream_environment();
  return std::make_unique<SoundCardTickSource>(volume_gain(settings.volume_percent));
}

}  // namespace machines::real::audio

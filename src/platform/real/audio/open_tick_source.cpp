/*
 * Picks the tick source by trying sound first unless muted, and gives the caller sole ownership of
 * it.
 */
#include "platform/real/audio/open_tick_source.h"

#include "platform/real/audio/sdl_audio_tick_source.h"
#include "platform/real/audio/timer_tick_source.h"

namespace platform::real {

std::unique_ptr<TickSource> open_tick_source(const SoundSettings& settings) {
  if (settings.mute) return std::make_unique<TimerTickSource>();
  // Null means no usable device opened, and control falls through to the timer.
  if (std::unique_ptr<SdlAudioTickSource> audio =
          SdlAudioTickSource::open(volume_gain(settings.volume_percent))) {
    return audio;
  }
  return std::make_unique<TimerTickSource>();
}

}  // namespace platform::real

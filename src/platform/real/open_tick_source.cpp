/*
 * The audio tick source is preferred: the timer one is made only when SdlAudioTickSource::open()
 * gives back a null pointer.
 */
#include "platform/real/open_tick_source.h"

#include "platform/real/sdl_audio_tick_source.h"
#include "platform/real/timer_tick_source.h"

namespace platform::real {

std::unique_ptr<TickSource> open_tick_source() {
  if (std::unique_ptr<SdlAudioTickSource> audio = SdlAudioTickSource::open()) return audio;
  return std::make_unique<TimerTickSource>();
}

}  // namespace platform::real

#include "platform/real/audio/open_tick_source.h"

#include "platform/real/audio/sdl_audio_tick_source.h"
#include "platform/real/audio/timer_tick_source.h"

namespace platform::real {

std::unique_ptr<TickSource> open_tick_source() {
  if (std::unique_ptr<SdlAudioTickSource> audio = SdlAudioTickSource::open()) return audio;
  return std::make_unique<TimerTickSource>();
}

}  // namespace platform::real

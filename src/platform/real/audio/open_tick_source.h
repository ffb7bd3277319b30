// Chooses what drives the tick on the real machine.
#pragma once

#include <memory>

#include "platform/real/audio/sound_settings.h"
#include "platform/real/audio/tick_source.h"

namespace platform::real {

// The sound card when a device opens, so the speaker is heard at the loudness asked for;
// otherwise, and whenever the sound is muted, a timer thread that keeps the same time in
// silence.
std::unique_ptr<TickSource> open_tick_source(const SoundSettings& settings = {});

}  // namespace platform::real

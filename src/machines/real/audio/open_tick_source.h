// Chooses what drives the tick on the real machine: the one place where that is decided, from
// what the user asked of the sound.
#pragma once

#include <memory>

#include "machines/real/audio/sound_settings.h"
#include "machines/real/audio/tick_source.h"

namespace machines::real::audio {

// The sound card at the loudness asked for, opened when music first starts; until it is open,
// and when none opens, a timer thread keeps the same time in silence. Muted, the timer alone
// keeps the music's time, and the audio library is never started.
std::unique_ptr<TickSource> open_tick_source(const SoundSettings& settings = {});

}  // namespace machines::real::audio

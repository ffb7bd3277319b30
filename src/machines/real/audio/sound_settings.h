// What the user asks of the sound: none at all, or a loudness.
#pragma once

#include <cmath>

namespace machines::real::audio {

struct SoundSettings {
  // No sound device is opened: the timer keeps the music's time in silence.
  bool mute = false;
  // 0 to 100, the full loudness at 100.
  int volume_percent = 100;
};

// The speaker at full scale is loud for a desktop (about -10.5 LUFS for a carol, played on both
// channels of a stereo sink); 5.5 dB down it sits near -16 LUFS, where desktop players put
// their music.
inline constexpr double full_scale_decibels = -5.5;
// The loudness scale: 25 dB for every factor of ten in the percentage, so that 1 is -50 dB, 10
// is -25 dB and 50 is -7.5 dB, about half as loud as 100 to the ear (which hears a tenth of
// the loudness as about 33 dB less); the bottom of the scale is faint, never silent, and 0 is
// silence.
inline constexpr double decibels_per_decade = 25.0;

// The decibels of a loudness of `percent` (1 to 100) against full scale.
inline double volume_decibels(int percent) {
  const int clamped = percent < 1 ? 1 : percent > 100 ? 100 : percent;
  return decibels_per_decade * std::log10(clamped / 100.0);
}

// The factor the speaker's sound is scaled by at a loudness of `percent` (0 to 100).
inline float volume_gain(int percent) {
  if (percent <= 0) return 0;
  return static_cast<float>(std::pow(10.0, (full_scale_decibels + volume_decibels(percent)) / 20));
}

}  // namespace machines::real::audio

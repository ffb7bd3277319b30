// What the user asks of the sound: none at all, or a loudness.
#pragma once

namespace machines::real::audio {

struct SoundSettings {
  // No sound device is opened: the timer keeps the music's time in silence.
  bool mute = false;
  // 0 to 100, the full loudness at 100.
  int volume_percent = 100;
};

// The factor the speaker's sound is scaled by at a loudness of `percent` (0 to 100): the square
// of the fraction, since the ear hears loudness by ratios, so that 50 sounds about half as loud
// as 100 and the low end of the scale stays usable.
constexpr float volume_gain(int percent) {
  const float fraction = static_cast<float>(percent < 0 ? 0 : percent > 100 ? 100 : percent) / 100;
  return fraction * fraction;
}

}  // namespace machines::real::audio

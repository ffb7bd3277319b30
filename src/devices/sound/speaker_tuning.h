// How the speaker is made to sound: its loudness, the DC blocker, where hearing ends and the shape
// of the band-limited edge. Kept apart so the sound can be retuned without touching the logic.
#pragma once

namespace devices::sound {

// The square wave swings between +amplitude and -amplitude. A high-pass filter can at worst nearly
// double a swing (a long plateau followed by a full edge), and a band-limited edge overshoots by a
// few per cent, so this keeps every peak below half of full scale (-6 dBFS).
inline constexpr float speaker_amplitude = 0.225F;

// Corner of the DC blocker: low enough to leave the lowest note (65 Hz) its body, high enough to
// settle within a fraction of a second after the speaker switches.
inline constexpr double dc_blocker_hz = 8.0;

// Tones above this, such as the 66 kHz tone that plays rests, are not heard: they give silence.
inline constexpr double audible_limit_hz = 20'000.0;

// The band-limited edge: a windowed sinc cut off at this fraction of the sample rate, so that a
// 20 kHz tone still passes and the images that fold back below 20 kHz are deep in its stop band.
inline constexpr double edge_cutoff_fraction = 0.45;
inline constexpr int edge_taps = 32;
inline constexpr int edge_phases = 256;

}  // namespace devices::sound

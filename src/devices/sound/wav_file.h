// Sound written as a WAV file: mono, 16-bit PCM, little-endian, behind the 44-byte RIFF header.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace devices::sound {

inline constexpr int wav_sample_rate_hz = 48'000;

// A sample of -1 to +1 as a 16-bit value, rounded to the nearest; beyond full scale it is held at
// full scale, and a sample that is not a number is silence.
std::int16_t to_pcm16(float sample);

// Writes the samples; false when the file cannot be written in full.
bool write_wav(const std::string& path, std::span<const float> samples,
               int sample_rate_hz = wav_sample_rate_hz);

}  // namespace devices::sound

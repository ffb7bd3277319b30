// Sound as a WAV file: mono, 16-bit PCM, little-endian, behind the 44-byte RIFF header. The
// header and the samples are made here; whoever writes the file puts them one after the other.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace devices::sound {

inline constexpr int wav_sample_rate_hz = 48'000;
inline constexpr std::size_t wav_header_bytes = 44;
// The RIFF sizes are 32-bit: the most samples one file can hold, a little over 12 hours at
// 48 kHz.
inline constexpr std::uint64_t longest_wav_samples = (0xFFFF'FFFFULL - (wav_header_bytes - 8)) / 2;

// A sample of -1 to +1 as a 16-bit value, rounded to the nearest, half away from zero; beyond
// full scale it is held at full scale, and a sample that is not a number is silence.
std::int16_t to_pcm16(float sample);

// Every sample as to_pcm16 gives it, in one loop the compiler turns into vector instructions,
// each value's bytes in the file's order, low byte first. `out` holds as many values as there
// are samples.
void to_pcm16_in_file_order(std::span<const float> samples, std::span<std::int16_t> out);

// The header of a file of `sample_count` samples (at most longest_wav_samples).
std::array<std::uint8_t, wav_header_bytes> wav_header(std::uint64_t sample_count,
                                                      int sample_rate_hz = wav_sample_rate_hz);

}  // namespace devices::sound

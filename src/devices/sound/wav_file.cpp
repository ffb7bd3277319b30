#include "devices/sound/wav_file.h"

#include <bit>
#include <cmath>

#include "platform/assertion.h"

namespace devices::sound {

namespace {

constexpr float full_scale = 32'767.0F;

void put_u16(std::uint8_t*& at, std::uint32_t value) {
  *at++ = static_cast<std::uint8_t>(value & 0xFF);
  *at++ = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

void put_u32(std::uint8_t*& at, std::uint32_t value) {
  put_u16(at, value & 0xFFFF);
  put_u16(at, value >> 16);
}

void put_tag(std::uint8_t*& at, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) *at++ = static_cast<std::uint8_t>(tag[i]);
}

}  // namespace

std::int16_t to_pcm16(float sample) {
  if (std::isnan(sample)) return 0;
  const float held = std::fmax(-1.0F, std::fmin(1.0F, sample));
  return static_cast<std::int16_t>(std::lround(held * full_scale));
}

void to_pcm16_in_file_order(std::span<const float> samples, std::span<std::int16_t> out) {
  GREETING_ASSERT(out.size() >= samples.size(), "every sample has room for its value");
  const float* in = samples.data();
  std::int16_t* values = out.data();
  const std::size_t count = samples.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Comparisons and selects only, no library call, so every step has a vector instruction.
    float held = in[i] == in[i] ? in[i] : 0.0F;  // not a number: silence
    held = held > 1.0F ? 1.0F : held;
    held = held < -1.0F ? -1.0F : held;
    const float scaled = held * full_scale;
    // Rounding half away from zero, exactly as lround does: the part that truncation drops is
    // exact in a float, and half of it or more moves the value one step outwards.
    const auto truncated = static_cast<std::int32_t>(scaled);
    const float dropped = scaled - static_cast<float>(truncated);
    const std::int32_t rounded = truncated + (dropped >= 0.5F ? 1 : 0) - (dropped <= -0.5F ? 1 : 0);
    values[i] = static_cast<std::int16_t>(rounded);
  }
  if constexpr (std::endian::native == std::endian::big) {
    for (std::size_t i = 0; i < count; ++i) {
      const auto value = static_cast<std::uint16_t>(values[i]);
      values[i] = static_cast<std::int16_t>((value >> 8) | (value << 8));
    }
  }
}

std::array<std::uint8_t, wav_header_bytes> wav_header(std::uint64_t sample_count,
                                                      int sample_rate_hz) {
  GREETING_ASSERT(sample_count <= longest_wav_samples, "a WAV file's sizes fit in 32 bits");
  constexpr std::uint32_t bytes_per_sample = 2;
  const auto data_bytes = static_cast<std::uint32_t>(sample_count * bytes_per_sample);
  std::array<std::uint8_t, wav_header_bytes> header{};
  std::uint8_t* at = header.data();
  put_tag(at, "RIFF");
  put_u32(at, static_cast<std::uint32_t>(wav_header_bytes - 8) + data_bytes);
  put_tag(at, "WAVE");
  put_tag(at, "fmt ");
  put_u32(at, 16);  // the format chunk's size
  put_u16(at, 1);   // PCM
  put_u16(at, 1);   // one channel
  put_u32(at, static_cast<std::uint32_t>(sample_rate_hz));
  put_u32(at, static_cast<std::uint32_t>(sample_rate_hz) * bytes_per_sample);
  put_u16(at, bytes_per_sample);  // bytes per frame
  put_u16(at, 16);                // bits per sample
  put_tag(at, "data");
  put_u32(at, data_bytes);
  return header;
}

}  // namespace devices::sound

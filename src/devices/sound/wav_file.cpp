#include "devices/sound/wav_file.h"

#include <cmath>
#include <fstream>
#include <vector>

namespace devices::sound {

namespace {

void put_u16(std::vector<char>& bytes, std::uint32_t value) {
  bytes.push_back(static_cast<char>(value & 0xFF));
  bytes.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void put_u32(std::vector<char>& bytes, std::uint32_t value) {
  put_u16(bytes, value & 0xFFFF);
  put_u16(bytes, value >> 16);
}

void put_tag(std::vector<char>& bytes, const char (&tag)[5]) {
  bytes.insert(bytes.end(), tag, tag + 4);
}

}  // namespace

std::int16_t to_pcm16(float sample) {
  if (std::isnan(sample)) return 0;
  const float held = std::fmax(-1.0F, std::fmin(1.0F, sample));
  return static_cast<std::int16_t>(std::lround(held * 32767.0F));
}

bool write_wav(const std::string& path, std::span<const float> samples, int sample_rate_hz) {
  constexpr std::uint32_t header_bytes = 44;
  constexpr std::uint32_t bytes_per_sample = 2;
  // The RIFF sizes are 32-bit: a sound too long for them cannot be written as one file.
  if (samples.size() > (0xFFFF'FFFFULL - header_bytes) / bytes_per_sample) return false;
  const auto data_bytes = static_cast<std::uint32_t>(samples.size() * bytes_per_sample);

  std::vector<char> bytes;
  bytes.reserve(header_bytes + data_bytes);
  put_tag(bytes, "RIFF");
  put_u32(bytes, header_bytes - 8 + data_bytes);
  put_tag(bytes, "WAVE");
  put_tag(bytes, "fmt ");
  put_u32(bytes, 16);  // the format chunk's size
  put_u16(bytes, 1);   // PCM
  put_u16(bytes, 1);   // one channel
  put_u32(bytes, static_cast<std::uint32_t>(sample_rate_hz));
  put_u32(bytes, static_cast<std::uint32_t>(sample_rate_hz) * bytes_per_sample);
  put_u16(bytes, bytes_per_sample);  // bytes per frame
  put_u16(bytes, 16);                // bits per sample
  put_tag(bytes, "data");
  put_u32(bytes, data_bytes);
  for (float sample : samples) put_u16(bytes, static_cast<std::uint16_t>(to_pcm16(sample)));

  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  return !file.fail();
}

}  // namespace devices::sound

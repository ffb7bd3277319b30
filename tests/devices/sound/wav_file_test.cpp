/*
 * Checks the conversion of float samples to 16-bit PCM values and the header that describes them
 * in a WAV file. The one-sample conversion is pinned to literal results first and then serves as
 * the reference for the block conversion. The header tests copy the returned array into a vector
 * and decode its fields with the little-endian readers below, so the expected numbers hold
 * whatever the byte order of the host.
 */
#include "devices/sound/wav_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/assertion.h"

namespace devices::sound {
namespace {

std::uint32_t u32_at(const std::vector<unsigned char>& bytes, std::size_t at) {
  // The top byte is widened before its shift, because as a promoted int a value of 128 or more
  // shifted by 24 would reach the sign bit. Nothing checks bounds, so the vector must extend to at
  // + 3.
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t{bytes[at + 3]} << 24;
}
std::uint16_t u16_at(const std::vector<unsigned char>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}
std::string tag_at(const std::vector<unsigned char>& bytes, std::size_t at) {
  return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     bytes.begin() + static_cast<std::ptrdiff_t>(at) + 4);
}

TEST(WavFile, SamplesBecomeRounded16BitValues) {
  // Full scale is 32,767 on both sides, so -1.0 gives -32,767 and louder input is clamped there.
  // Halves round away from zero: 0.5 * 32,767 = 16,383.5 becomes 16,384. Not a number becomes 0.
  const std::pair<float, std::int16_t> cases[] = {
      {0.0F, 0},
      {1.0F, 32'767},
      {-1.0F, -32'767},
      {0.5F, 16'384},
      {-0.5F, -16'384},
      {2.0F, 32'767},
      {-3.0F, -32'767},
      {1.0F / 32'767, 1},
      {0.4F / 32'767, 0},
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {std::numeric_limits<float>::infinity(), 32'767},
  };
  for (const auto& [sample, value] : cases) EXPECT_EQ(to_pcm16(sample), value) << sample;
}

// The block conversion against the sample one over every kind of value: each step of the scale
// and the halves between them, with their float neighbours, beyond full scale, not a number.
TEST(WavFile, TheBlockConversionGivesEachSampleItsOwnValue) {
  std::vector<float> samples = {0.0F,
                                -0.0F,
                                std::numeric_limits<float>::quiet_NaN(),
                                -std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::max(),
                                std::numeric_limits<float>::denorm_min(),
                                1e10F,
                                -1e10F};
  // Strides of 7 keep the list short while still passing full scale at both ends.
  for (int step = -32'800; step <= 32'800; step += 7) {
    for (float half : {0.0F, 0.5F}) {
      const float value = (static_cast<float>(step) + half) / 32'767.0F;
      // Rounding changes its result at a half, so the nearest float on either side is tried too.
      samples.insert(samples.end(),
                     {value, std::nextafter(value, 2.0F), std::nextafter(value, -2.0F)});
    }
  }
  std::vector<std::int16_t> values(samples.size());
  to_pcm16_in_file_order(samples, values);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    unsigned char bytes[2];
    std::memcpy(bytes, &values[i], 2);
    // Putting the bytes together low byte first undoes the file order on a host of either
    // endianness.
    const auto in_file = static_cast<std::int16_t>(bytes[0] | bytes[1] << 8);
    ASSERT_EQ(in_file, to_pcm16(samples[i])) << samples[i];
  }
}

TEST(WavFile, HeaderDescribesMono16BitAtTheRate) {
  // Five samples of 2 bytes make the 10 data bytes expected below. No rate is passed, so 48,000 is
  // the default.
  const std::array<std::uint8_t, wav_header_bytes> header = wav_header(5);
  const std::vector<unsigned char> bytes(header.begin(), header.end());
  EXPECT_EQ(tag_at(bytes, 0), "RIFF");
  EXPECT_EQ(u32_at(bytes, 4), 36U + 10U);  // the rest of the file: header and samples
  EXPECT_EQ(tag_at(bytes, 8), "WAVE");
  EXPECT_EQ(tag_at(bytes, 12), "fmt ");
  EXPECT_EQ(u32_at(bytes, 16), 16U);
  EXPECT_EQ(u16_at(bytes, 20), 1);  // PCM
  EXPECT_EQ(u16_at(bytes, 22), 1);  // mono
  EXPECT_EQ(u32_at(bytes, 24), 48'000U);
  EXPECT_EQ(u32_at(bytes, 28), 96'000U);  // bytes a second
  EXPECT_EQ(u16_at(bytes, 32), 2);        // bytes a frame
  EXPECT_EQ(u16_at(bytes, 34), 16);       // bits a sample
  EXPECT_EQ(tag_at(bytes, 36), "data");
  EXPECT_EQ(u32_at(bytes, 40), 10U);
}

TEST(WavFile, SizesRunFromAnEmptyDataChunkToTheLargestThirtyTwoBitsHold) {
  struct Case {
    std::uint64_t samples;
    std::uint32_t riff_size, data_size;
  };
  // The last row is the limit: 0xFFFF'FFDA data bytes plus 36 give 0xFFFF'FFFE, and one more
  // sample would add 2 and overflow the 32-bit RIFF size.
  const Case cases[] = {
      {0, 36, 0},
      {1, 38, 2},
      {longest_wav_samples, 0xFFFF'FFFE, 0xFFFF'FFDA},
  };
  for (const Case& c : cases) {
    const std::array<std::uint8_t, wav_header_bytes> header = wav_header(c.samples, 8'000);
    const std::vector<unsigned char> bytes(header.begin(), header.end());
    EXPECT_EQ(u32_at(bytes, 4), c.riff_size) << c.samples;
    EXPECT_EQ(u32_at(bytes, 40), c.data_size) << c.samples;
    EXPECT_EQ(u32_at(bytes, 24), 8'000U);
  }
  EXPECT_THROW(wav_header(longest_wav_samples + 1), platform::AssertionFailure);
}

}  // namespace
}  // namespace devices::sound

#include "devices/sound/wav_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace devices::sound {
namespace {

std::filesystem::path scratch_file(const std::string& name) {
  // The process's number keeps runs of the tests side by side apart.
  return std::filesystem::path(::testing::TempDir()) / (std::to_string(::getpid()) + "_" + name);
}

// The file's bytes; the file is removed once read.
std::vector<unsigned char> read_bytes(const std::filesystem::path& path) {
  std::vector<unsigned char> bytes;
  {
    std::ifstream file(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  std::filesystem::remove(path);
  return bytes;
}

std::uint32_t u32_at(const std::vector<unsigned char>& bytes, std::size_t at) {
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

TEST(WavFile, HeaderDescribesMono16BitAtTheRate) {
  const std::vector<float> samples = {0.0F, 0.25F, -0.25F, 1.0F, -1.0F};
  const std::filesystem::path path = scratch_file("header.wav");
  ASSERT_TRUE(write_wav(path.string(), samples));
  const std::vector<unsigned char> bytes = read_bytes(path);
  ASSERT_EQ(bytes.size(), 44 + 2 * samples.size());
  EXPECT_EQ(tag_at(bytes, 0), "RIFF");
  EXPECT_EQ(u32_at(bytes, 4), bytes.size() - 8);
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
  EXPECT_EQ(u32_at(bytes, 40), 2 * samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    EXPECT_EQ(static_cast<std::int16_t>(u16_at(bytes, 44 + 2 * i)), to_pcm16(samples[i])) << i;
  }
}

TEST(WavFile, NoSamplesGiveAnEmptyDataChunk) {
  const std::filesystem::path path = scratch_file("empty.wav");
  ASSERT_TRUE(write_wav(path.string(), {}));
  const std::vector<unsigned char> bytes = read_bytes(path);
  ASSERT_EQ(bytes.size(), 44U);
  EXPECT_EQ(u32_at(bytes, 4), 36U);
  EXPECT_EQ(u32_at(bytes, 40), 0U);
}

TEST(WavFile, UnwritablePathIsReported) {
  const std::vector<float> samples(10, 0.1F);
  EXPECT_FALSE(write_wav((scratch_file("no-such-folder") / "x.wav").string(), samples));
  EXPECT_FALSE(write_wav(::testing::TempDir(), samples));  // a folder, not a file
}

}  // namespace
}  // namespace devices::sound

// A loudness meter as broadcasters and desktop players measure music (ITU-R BS.1770): the sound
// weighted as the ear hears it (a high shelf, then a high pass), its mean square in blocks of
// 400 ms a quarter apart, the quiet blocks left out (below -70 LUFS, then below 10 LU under the
// rest's level), in LUFS. For 48 kHz sound.
#pragma once

#include <cmath>
#include <span>
#include <vector>

namespace support {

// One second-order filter section, in direct form II transposed.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double z1 = 0;
  double z2 = 0;
  double operator()(double in) {
    const double out = b0 * in + z1;
    z1 = b1 * in - a1 * out + z2;
    z2 = b2 * in - a2 * out;
    return out;
  }
};

// The integrated loudness of a sound played on `channels` channels alike (a mono stream on a
// stereo sink is heard on both).
inline double integrated_loudness(std::span<const float> sound, int channels) {
  // The standard's coefficients for 48 kHz.
  Biquad shelf{1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241,
               0.73248077421585};
  Biquad high_pass{1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621};
  std::vector<double> squares;
  squares.reserve(sound.size());
  for (float sample : sound) {
    const double weighted = high_pass(shelf(sample));
    squares.push_back(weighted * weighted);
  }
  constexpr std::size_t block = 19'200;  // 400 ms
  constexpr std::size_t step = block / 4;
  std::vector<double> powers;
  for (std::size_t from = 0; from + block <= squares.size(); from += step) {
    double sum = 0;
    for (std::size_t i = from; i < from + block; ++i) sum += squares[i];
    powers.push_back(channels * sum / block);
  }
  const auto loudness = [](double power) { return -0.691 + 10 * std::log10(power); };
  const auto gated_mean = [&](double gate) {
    double sum = 0;
    int count = 0;
    for (double power : powers) {
      if (power > 0 && loudness(power) > gate) {
        sum += power;
        ++count;
      }
    }
    return count > 0 ? sum / count : 0.0;
  };
  const double relative_gate = loudness(gated_mean(-70)) - 10;
  return loudness(gated_mean(relative_gate));
}

}  // namespace support

/*
 * Turns samples into bin magnitudes and reads levels from them. Samples are windowed, padded with
 * zeros and transformed in place, and the lookups then convert hertz to bins by the stored bin
 * width. Magnitudes are not scaled by length, so levels mean something only as ratios within one
 * spectrum.
 */
#include "frequency_content.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace devices::sound::testing {

namespace {

// Needs a power-of-two size, since the halving and doubling below rely on it.
void fft(std::vector<std::complex<double>>& values) {
  const std::size_t size = values.size();
  for (std::size_t i = 1, j = 0; i < size; ++i) {
    std::size_t bit = size >> 1;
    // Adds one to j from the top bit down, giving bit-reversed order: for size 8, 4, 2, 6, 1.
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(values[i], values[j]);
  }
  for (std::size_t length = 2; length <= size; length <<= 1) {
    const double angle = -2 * std::numbers::pi / static_cast<double>(length);
    const std::complex<double> step(std::cos(angle), std::sin(angle));
    for (std::size_t start = 0; start < size; start += length) {
      std::complex<double> turn(1);
      for (std::size_t k = 0; k < length / 2; ++k) {
        const std::complex<double> even = values[start + k];
        const std::complex<double> odd = values[start + k + length / 2] * turn;
        values[start + k] = even + odd;
        values[start + k + length / 2] = even - odd;
        turn *= step;
      }
    }
  }
}

}  // namespace

std::size_t Spectrum::bin_of(double hz) const {
  // Rounds to the nearest bin and stops at the last one.
  return std::min(magnitude.size() - 1, static_cast<std::size_t>(std::lround(hz / bin_hz)));
}

double Spectrum::peak(double from_hz, double to_hz) const {
  double highest = 0;
  for (std::size_t bin = bin_of(from_hz); bin <= bin_of(to_hz); ++bin) {
    highest = std::max(highest, magnitude[bin]);
  }
  return highest;
}

Spectrum spectrum_of(std::span<const float> samples, int sample_rate_hz) {
  std::size_t size = 1;
  while (size < samples.size()) size <<= 1;
  std::vector<std::complex<double>> values(size);
  // Dividing by size - 1 puts the window's low ends on the first and last samples, so at least two
  // samples are needed.
  const double span = static_cast<double>(samples.size() - 1);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double angle = 2 * std::numbers::pi * static_cast<double>(i) / span;
    const double window = 0.35875 - 0.48829 * std::cos(angle) + 0.14128 * std::cos(2 * angle) -
                          0.01168 * std::cos(3 * angle);
    values[i] = samples[i] * window;
  }
  fft(values);
  Spectrum result;
  result.bin_hz = static_cast<double>(sample_rate_hz) / static_cast<double>(size);
  // Real input mirrors the upper half, so it is dropped.
  result.magnitude.resize(size / 2 + 1);
  for (std::size_t bin = 0; bin <= size / 2; ++bin) result.magnitude[bin] = std::abs(values[bin]);
  return result;
}

double decibels(double ratio) {
  // Takes an amplitude ratio: 0.001 gives -60.
  return 20 * std::log10(ratio);
}

}  // namespace devices::sound::testing

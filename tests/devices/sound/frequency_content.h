// Measuring sound in the tests: a windowed spectrum and the levels in it.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace devices::sound::testing {

// The magnitude spectrum of `samples` under a 4-term Blackman-Harris window (side lobes 92 dB
// down), zero-padded to a power of two; bin k is k * rate / size() Hz.
struct Spectrum {
  std::vector<double> magnitude;  // bins 0 to size / 2
  double bin_hz = 0;

  std::size_t bin_of(double hz) const;
  // The highest magnitude between two frequencies, both included.
  double peak(double from_hz, double to_hz) const;
};

Spectrum spectrum_of(std::span<const float> samples, int sample_rate_hz);

double decibels(double ratio);

}  // namespace devices::sound::testing

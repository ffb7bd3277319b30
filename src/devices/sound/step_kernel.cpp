#include "devices/sound/step_kernel.h"

#include <cmath>
#include <numbers>

#include "platform/assertion.h"

namespace devices::sound {

namespace {

// The Blackman window over the kernel's span: its side lobes lie about 74 dB down, which is what
// keeps the folded-back images of a square wave's harmonics inaudible.
double blackman(double offset, double half_span) {
  const double angle = std::numbers::pi * offset / half_span;
  return 0.42 + 0.5 * std::cos(angle) + 0.08 * std::cos(2 * angle);
}

double windowed_sinc(double offset, double cutoff_fraction, double half_span) {
  const double x = 2 * cutoff_fraction * offset;
  const double sinc = x == 0 ? 1 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
  return 2 * cutoff_fraction * sinc * blackman(offset, half_span);
}

}  // namespace

StepKernel::StepKernel(double cutoff_fraction)
    : table_(static_cast<std::size_t>(phases + 1) * taps) {
  // The step is the running integral of the windowed sinc, tabulated every 1/phases of a sample
  // across the span by Simpson's rule. A sample's rise is the integral over the sample interval
  // that ends on it: summing such rises gives the step's exact values at the samples.
  const double half_span = taps / 2.0;
  const int points = taps * phases;
  constexpr int slices = 2;  // Simpson slices per tabulated point
  std::vector<double> step(static_cast<std::size_t>(points) + 1, 0.0);
  for (int point = 0; point < points; ++point) {
    const double from = -half_span + static_cast<double>(point) / phases;
    const double width = 1.0 / phases / slices;
    double area = 0;
    for (int slice = 0; slice < slices; ++slice) {
      const double a = from + slice * width;
      area += width / 6 *
              (windowed_sinc(a, cutoff_fraction, half_span) +
               4 * windowed_sinc(a + width / 2, cutoff_fraction, half_span) +
               windowed_sinc(a + width, cutoff_fraction, half_span));
    }
    step[point + 1] = step[point] + area;
  }
  const double total = step[points];
  const auto step_at = [&](int point) {
    if (point <= 0) return 0.0;
    if (point >= points) return 1.0;
    return step[point] / total;
  };
  for (int phase = 0; phase <= phases; ++phase) {
    double* out = &table_[static_cast<std::size_t>(phase) * taps];
    // Sample w + 1 + j lies j + 1 - fraction samples after the edge, less the half-span delay.
    for (int tap = 0; tap < taps; ++tap) {
      out[tap] = step_at((tap + 1) * phases - phase) - step_at(tap * phases - phase);
    }
  }
}

void StepKernel::rises(double fraction, std::int64_t height, std::int64_t* out) const {
  GREETING_ASSERT(height >= -max_height && height <= max_height,
                  "an edge's height keeps every rise within 32 bits");
  const double position = fraction * phases;
  int phase = static_cast<int>(position);
  if (phase >= phases) phase = phases - 1;
  const double blend = position - phase;
  const double* left = row(phase);
  const double* right = row(phase + 1);
  const auto scale = static_cast<double>(height);
  // Two plain loops: the first, of arithmetic alone, compiles to vector instructions; the
  // second adds up and finds the largest rise.
  std::int32_t rounded[taps];
  for (int tap = 0; tap < taps; ++tap) {
    const double scaled = scale * (left[tap] + blend * (right[tap] - left[tap]));
    // Rounded half away from zero by hand: a library call per rise would cost more than the
    // rest of the synthesis together.
    rounded[tap] = static_cast<std::int32_t>(scaled + (scaled >= 0 ? 0.5 : -0.5));
  }
  std::int64_t sum = 0;
  int largest = 0;
  std::int32_t largest_size = 0;
  for (int tap = 0; tap < taps; ++tap) {
    out[tap] = rounded[tap];
    sum += rounded[tap];
    const std::int32_t size = rounded[tap] < 0 ? -rounded[tap] : rounded[tap];
    if (size > largest_size) {
      largest = tap;
      largest_size = size;
    }
  }
  // The rounding's remainder goes to the largest rise, where it weighs least.
  out[largest] += height - sum;
}

}  // namespace devices::sound
